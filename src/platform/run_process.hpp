#pragma once

#include <expected>
#include <string>
#include <vector>

namespace rw::platform {

struct ProcessOutput {
  // The exit status, or 128 + the signal number for a child ended by a signal.
  int exit_code = 0;
  std::string stdout_bytes;
  std::string stderr_bytes;
};

// Starts `program` (a path) with `args` as its argument vector, standard input from /dev/null
// and standard output and standard error each captured through a pipe of its own, and waits until
// it has ended and both pipes are at their end. The environment is this process's with the child
// variables in place (child_environment.hpp), the current folder this process's own. The child
// dies with this process, however it ends. While it runs the child is registered under the
// program's file name, so that ChildRegistry::kill_image reaches it. An error text when the child
// cannot be started.
std::expected<ProcessOutput, std::string> run_process(const std::string& program,
                                                      const std::vector<std::string>& args);

}  // namespace rw::platform
