/*
 * Keeps a process-wide list of spawned children under one mutex. start runs the spawn callback
 * while holding the mutex and records the returned pidfd. reaped removes an entry and wakes
 * waiters. kill_image signals matching children through their pidfds, then blocks on the condition
 * variable until reaped has removed each one it signalled, so it depends on another thread calling
 * reaped.
 */
#include "platform/child_registry.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <system_error>

#include "platform/pidfd.hpp"

namespace rw::platform {

ChildRegistry& ChildRegistry::instance() {
  static ChildRegistry registry;
  return registry;
}

std::expected<ChildRegistry::Id, std::string> ChildRegistry::start(
    std::string image_name, const std::function<std::expected<int, std::string>()>& spawn) {
  std::lock_guard lock(mutex_);
  std::expected<int, std::string> pidfd = spawn();
  // A failed spawn registers nothing and uses no id.
  if (!pidfd) return std::unexpected(pidfd.error());
  // Ids start at 1 and only grow, so no id is reused.
  Id id = next_id_++;
  children_.push_back({id, std::move(image_name), *pidfd});
  return id;
}

void ChildRegistry::reaped(Id id) {
  {
    std::lock_guard lock(mutex_);
    std::erase_if(children_, [id](const Child& child) { return child.id == id; });
  }
  // Notifies after unlocking, so woken waiters can take the mutex at once.
  reaped_.notify_all();
}

bool ChildRegistry::any_registered(const std::vector<Id>& ids) const {
  // Reads children_ without locking. Callers hold mutex_, as kill_image's wait predicate does.
  return std::ranges::any_of(
      children_, [&](const Child& child) { return std::ranges::find(ids, child.id) != ids.end(); });
}

std::expected<void, std::string> ChildRegistry::kill_image(std::string_view image_name) {
  std::unique_lock lock(mutex_);
  std::vector<Id> signalled;
  int failure = 0;
  for (const Child& child : children_) {
    if (child.image_name != image_name) continue;
    if (pidfd_send_signal(child.pidfd, SIGKILL) == 0) {
      signalled.push_back(child.id);
    } else if (errno != ESRCH && failure == 0) {
      failure = errno;
    }
  }
  // Waits only for children that were signalled. The wait releases mutex_ so that reaped can
  // remove them.
  reaped_.wait(lock, [&] { return !any_registered(signalled); });
  if (failure != 0) return std::unexpected(std::generic_category().message(failure));
  return {};
}

}  // namespace rw::platform
