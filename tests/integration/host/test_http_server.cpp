/*
 * Runs the python3 test server script as a child whose stdin and stdout are pipes, takes the port
 * it prints as its first line, and keeps only the pipe to its stdin; the destructor closes that
 * pipe and waits for the child to exit.
 */
#include "test_http_server.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace rw::test {

TestHttpServer::TestHttpServer() {
  int to_server[2];
  int from_server[2];
  if (::pipe(to_server) != 0 || ::pipe(from_server) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_server[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_server[1], 1);
  // Without this the child would hold the write end of its own stdin and never see end-of-file
  // when stdin_fd_ is closed.
  posix_spawn_file_actions_addclose(&actions, to_server[1]);
  posix_spawn_file_actions_addclose(&actions, from_server[0]);
  // The script lies beside this source file.
  const std::string script =
      (std::filesystem::path(__FILE__).parent_path() / "http_test_server.py").string();
  char* argv[] = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()), nullptr};
  const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(to_server[0]);
  ::close(from_server[1]);
  stdin_fd_ = to_server[1];
  if (spawned != 0) throw std::runtime_error("cannot start python3");
  std::string line;
  char c;
  while (::read(from_server[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(from_server[0]);
  port_ = std::stoi(line);
}

TestHttpServer::~TestHttpServer() {
  if (stdin_fd_ >= 0) ::close(stdin_fd_);
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

std::string TestHttpServer::url(const std::string& path_and_query) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path_and_query;
}

}  // namespace rw::test
