#include "platform/loopback_socket.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rw::platform {

namespace {

// sendfile takes no MSG_NOSIGNAL, so a reader that went away mid-file (a media element that
// seeks drops its request) raises SIGPIPE, which ends a process that does not ignore it. The
// signal is held back on this thread while it lives, then taken off unless one was pending
// before.
class SigpipeHeldBack {
 public:
  SigpipeHeldBack() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // Recorded before blocking, so the destructor knows whether a pending SIGPIPE was already
    // there before this guard.
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~SigpipeHeldBack() {
    if (!was_pending_) {
      // A zero wait takes, without sleeping, a SIGPIPE raised while blocked, so restoring the mask
      // does not deliver it; a signal pending beforehand is left for the old mask to deliver.
      const timespec no_wait{};
      while (sigtimedwait(&pipe_, nullptr, &no_wait) < 0 && errno == EINTR) continue;
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeHeldBack(const SigpipeHeldBack&) = delete;
  SigpipeHeldBack& operator=(const SigpipeHeldBack&) = delete;

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool was_pending_;
};

}  // namespace

Connection::~Connection() {
  if (fd_ >= 0) ::close(fd_);
}

void Connection::set_receive_timeout(std::chrono::seconds timeout) {
  timeval idle{static_cast<time_t>(timeout.count()), 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &idle, sizeof idle);
}

std::size_t Connection::receive(std::span<char> out) {
  const ssize_t got = ::recv(fd_, out.data(), out.size(), 0);
  // A closed peer gives 0 and a time-out or error gives -1; both come out as 0.
  return got <= 0 ? 0 : static_cast<std::size_t>(got);
}

bool Connection::send_all(std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL makes a vanished reader fail with an error instead of raising SIGPIPE.
    const ssize_t sent = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool Connection::send_file(const File& file, std::uint64_t offset, std::uint64_t count) {
  const SigpipeHeldBack held_back;
  off_t position = static_cast<off_t>(offset);
  while (count > 0) {
    // sendfile advances position itself; only count is reduced here. For count 10000 and a first
    // send of 4096, the next call starts at offset + 4096 and asks for 5904.
    const ssize_t sent = ::sendfile(fd_, file.fd(), &position, count);
    if (sent <= 0) return false;
    count -= static_cast<std::uint64_t>(sent);
  }
  return true;
}

std::expected<LoopbackListener, std::string> LoopbackListener::open() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::unexpected(std::string("socket: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 64) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // errno is saved before close, which may overwrite it.
    const std::string error = std::strerror(errno);
    ::close(fd);
    return std::unexpected("cannot listen on 127.0.0.1: " + error);
  }
  return LoopbackListener(fd, ntohs(address.sin_port));
}

LoopbackListener::~LoopbackListener() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<Connection> LoopbackListener::accept() {
  for (;;) {
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) return Connection(fd);
    // ECONNABORTED means a client left before being accepted, so the loop waits on for the next
    // one.
    if (errno != EINTR && errno != ECONNABORTED) return std::nullopt;  // shut down
  }
}

void LoopbackListener::shut_down() {
  ::shutdown(fd_, SHUT_RDWR);
}

}  // namespace rw::platform
