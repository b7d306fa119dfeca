/*
 * Reads this process's executable link and the first element of its command line from /proc, and
 * starts another program with posix_spawn without waiting for it.
 */
#include "platform/this_process.hpp"

#include <spawn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace rw::platform {

std::string executable_path() {
  std::error_code error;
  // With the error_code overload, a failed read gives an empty path instead of throwing.
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

std::string command_line_program() {
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string first;
  // The file separates arguments with NUL bytes, so reading up to the first NUL gives the program
  // as it was started.
  std::getline(cmdline, first, '\0');
  return first;
}

std::expected<void, std::string> start_detached(const std::string& program,
                                                const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  if (const int error =
          ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
      error != 0) {
    return std::unexpected(std::string(std::strerror(error)));
  }
  return {};
}

}  // namespace rw::platform
