#pragma once

#include <expected>
#include <string>
#include <vector>

namespace rw::platform {

// Starts `program` (a path) with `args` as its argument vector: standard input from /dev/null,
// standard output and standard error on `stdout_fd` and `stderr_fd`, default signal handling and
// an empty signal mask whatever this process has set, the environment of child_environment(). The
// child is killed when the calling thread ends, however this process ends, so the calling thread
// has to wait for it. Gives a pidfd of the child, or the system's description of why it could not
// start.
std::expected<int, std::string> spawn_child(const std::string& program,
                                            const std::vector<std::string>& args, int stdout_fd,
                                            int stderr_fd);

}  // namespace rw::platform
