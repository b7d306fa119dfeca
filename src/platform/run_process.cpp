#include "platform/run_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/child_registry.hpp"
#include "platform/spawn_child.hpp"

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
  // This thread waits below until the child has ended, so the child's death signal, which
  // follows this thread, only comes when the whole process dies.
  auto id = registry.start(
      std::filesystem::path(program).filename().string(), [&]() -> std::expected<int, std::string> {
        auto spawned = spawn_child(program, args, out.write.get(), err.write.get());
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
