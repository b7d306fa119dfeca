#pragma once

// TCP on 127.0.0.1 only, behind the system's socket calls.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file.hpp"

namespace rw::platform {

// One accepted connection, closed when it goes.
class Connection {
 public:
  explicit Connection(int fd) : fd_(fd) {}
  Connection(Connection&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Connection& operator=(Connection&&) = delete;
  ~Connection();

  // A receive that waits longer than this ends as the end of the connection.
  void set_receive_timeout(std::chrono::seconds timeout);
  // Up to out.size() bytes; 0 at the end of the connection, after the time-out or an error.
  std::size_t receive(std::span<char> out);
  bool send_all(std::string_view data);
  // Sends `count` bytes of `file` from `offset` without copying them through the host.
  bool send_file(const File& file, std::uint64_t offset, std::uint64_t count);

 private:
  int fd_;
};

// A listening socket on 127.0.0.1 at a free port.
class LoopbackListener {
 public:
  static std::expected<LoopbackListener, std::string> open();
  LoopbackListener(LoopbackListener&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), port_(other.port_) {}
  LoopbackListener& operator=(LoopbackListener&&) = delete;
  ~LoopbackListener();

  std::uint16_t port() const { return port_; }
  // Waits for the next connection; nothing once the listener is shut down.
  std::optional<Connection> accept();
  // Wakes a waiting accept; every later one gives nothing.
  void shut_down();

 private:
  LoopbackListener(int fd, std::uint16_t port) : fd_(fd), port_(port) {}
  int fd_;
  std::uint16_t port_;
};

}  // namespace rw::platform
