#pragma once

#include <condition_variable>
#include <cstdint>
#include <expected>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rw::platform {

// The children this host has started and not yet reaped, each with its program image name (the
// file name of the program) and a pidfd, so that stopping work reaches this host's own children
// only and never a recycled process id.
class ChildRegistry {
 public:
  using Id = std::uint64_t;

  static ChildRegistry& instance();

  // Runs `spawn`, which starts one child and returns its pidfd, with the registry locked: a
  // concurrent kill then either comes before the child exists or sees it.
  std::expected<Id, std::string> start(
      std::string image_name, const std::function<std::expected<int, std::string>()>& spawn);

  // Called once the child has been reaped, before its pidfd is closed.
  void reaped(Id id);

  // Sends SIGKILL to every registered child of that image and waits until each has been reaped.
  // A child that has ended already is no failure.
  std::expected<void, std::string> kill_image(std::string_view image_name);

 private:
  struct Child {
    Id id;
    std::string image_name;
    int pidfd;
  };

  bool any_registered(const std::vector<Id>& ids) const;

  std::mutex mutex_;
  std::condition_variable reaped_;
  std::vector<Child> children_;
  Id next_id_ = 1;
};

}  // namespace rw::platform
