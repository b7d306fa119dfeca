#include "platform/spawn_child.hpp"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <system_error>

#include "platform/child_environment.hpp"

namespace rw::platform {

namespace {

// What the child needs, prepared by the parent: the child may not allocate.
struct ChildPlan {
  const char* program;
  char* const* argv;
  char* const* envp;
  int stdout_fd;
  int stderr_fd;
  pid_t parent;
  int error;  // written by a child that cannot exec, read by the parent once clone returns
};

// Puts `fd` at `target`, open across exec.
bool place(int fd, int target) {
  if (fd == target) return ::fcntl(fd, F_SETFD, 0) == 0;
  return ::dup2(fd, target) == target;
}

[[noreturn]] void fail(ChildPlan& plan) {
  plan.error = errno;
  ::_exit(127);
}

// Runs in the child, on a stack of its own but in this process's memory until exec: only
// async-signal-safe calls.
int child_main(void* data) {
  ChildPlan& plan = *static_cast<ChildPlan*>(data);
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail(plan);
  // The parent died before the death signal was set, so it will never come.
  if (::getppid() != plan.parent) ::_exit(127);
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &defaults, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null < 0 || !place(null, STDIN_FILENO) || !place(plan.stdout_fd, STDOUT_FILENO) ||
      !place(plan.stderr_fd, STDERR_FILENO)) {
    fail(plan);
  }
  ::execve(plan.program, plan.argv, plan.envp);
  fail(plan);
}

std::string describe(int error) {
  return std::generic_category().message(error);
}

}  // namespace

std::expected<int, std::string> spawn_child(const std::string& program,
                                            const std::vector<std::string>& args, int stdout_fd,
                                            int stderr_fd) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const std::vector<std::string> environment = child_environment();
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  ChildPlan plan{program.c_str(), argv.data(), envp.data(), stdout_fd, stderr_fd, ::getpid(), 0};

  // The child runs on this until it has called exec, while this thread waits (CLONE_VFORK).
  alignas(16) std::array<std::byte, 32 * 1024> child_stack;
  // No handler of this process may run in the child before it has reset them.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  int pidfd = -1;
  const pid_t pid = ::clone(child_main, child_stack.data() + child_stack.size(),
                            CLONE_VM | CLONE_VFORK | CLONE_PIDFD | SIGCHLD, &plan, &pidfd);
  const int clone_error = errno;
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (pid < 0) return std::unexpected(describe(clone_error));
  if (plan.error != 0) {
    siginfo_t info{};
    ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd), &info, WEXITED);
    ::close(pidfd);
    return std::unexpected(describe(plan.error));
  }
  return pidfd;
}

}  // namespace rw::platform
