#include "platform/run_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/child_registry.hpp"
#include "platform/pidfd.hpp"

extern char** environ;

namespace rw::platform {

namespace {

std::string describe(int error) {
  return std::generic_category().message(error);
}

// Owns one file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

std::expected<void, std::string> open_pipe(Pipe& pipe) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::unexpected(describe(errno));
  pipe.read.reset(ends[0]);
  pipe.write.reset(ends[1]);
  return {};
}

// The spawn settings of a child: /dev/null as standard input, the two pipes as standard output
// and error, default signal handling and an empty signal mask whatever this process has set.
class SpawnSetup {
 public:
  SpawnSetup(const Pipe& out, const Pipe& err) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions_, out.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions_, err.write.get(), STDERR_FILENO);
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    sigset_t mask;
    sigemptyset(&mask);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setsigmask(&attributes_, &mask);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

std::expected<int, std::string> spawn_child(const std::string& program,
                                            const std::vector<std::string>& args,
                                            const SpawnSetup& setup) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = ::posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(),
                              argv.data(), environ);
  if (spawned != 0) return std::unexpected(describe(spawned));
  int pidfd = pidfd_open(pid);
  if (pidfd < 0) {
    // Without a pidfd the child cannot be tracked: end it rather than leave it unreachable.
    std::string reason = describe(errno);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return std::unexpected(reason);
  }
  return pidfd;
}

// Collects the ended child; its exit status, or 128 + the signal that ended it.
std::expected<int, std::string> reap(const Fd& pidfd) {
  siginfo_t info{};
  while (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd.get()), &info, WEXITED) !=
         0) {
    if (errno != EINTR) return std::unexpected(describe(errno));
  }
  return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
}

// Appends what is there to read; closes the pipe once it is at its end.
void drain(Fd& pipe, std::string& into) {
  std::array<char, 65536> buffer;
  ssize_t got = ::read(pipe.get(), buffer.data(), buffer.size());
  if (got > 0) {
    into.append(buffer.data(), static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    pipe.reset();
  }
}

}  // namespace

std::expected<ProcessOutput, std::string> run_process(const std::string& program,
                                                      const std::vector<std::string>& args) {
  Pipe out;
  Pipe err;
  if (auto opened = open_pipe(out); !opened) return std::unexpected(opened.error());
  if (auto opened = open_pipe(err); !opened) return std::unexpected(opened.error());

  Fd pidfd;
  ChildRegistry& registry = ChildRegistry::instance();
  const SpawnSetup setup(out, err);
  auto id = registry.start(std::filesystem::path(program).filename().string(),
                           [&]() -> std::expected<int, std::string> {
                             auto spawned = spawn_child(program, args, setup);
                             if (spawned) pidfd.reset(*spawned);
                             return spawned;
                           });
  if (!id) return std::unexpected(id.error());
  out.write.reset();
  err.write.reset();

  ProcessOutput output;
  std::optional<std::expected<int, std::string>> ended;
  // Reaped as soon as it ends, so that a kill waiting for it returns promptly.
  auto collect = [&] {
    ended = reap(pidfd);
    registry.reaped(*id);
  };
  while (!ended || out.read.open() || err.read.open()) {
    std::array<pollfd, 3> watched{{{out.read.get(), POLLIN, 0},
                                   {err.read.get(), POLLIN, 0},
                                   {ended ? -1 : pidfd.get(), POLLIN, 0}}};
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      // Nothing left to watch reliably: collect the child and keep what came so far.
      if (!ended) collect();
      break;
    }
    if (watched[0].revents != 0) drain(out.read, output.stdout_bytes);
    if (watched[1].revents != 0) drain(err.read, output.stderr_bytes);
    if (!ended && watched[2].revents != 0) collect();
  }
  if (!*ended) return std::unexpected("cannot wait for the child: " + ended->error());
  output.exit_code = **ended;
  return output;
}

}  // namespace rw::platform
