/*
 * Sliding-window limit: `allow` drops times at least `period` old, then admits a reload only while
 * fewer than `max` remain.
 */
#include "shell/reload_limit.hpp"

namespace rw::shell {

bool ReloadLimit::allow(Clock::time_point now) {
  while (!recent_.empty() && now - recent_.front() >= period_) recent_.pop_front();
  if (recent_.size() >= max_) return false;
  recent_.push_back(now);
  return true;
}

}  // namespace rw::shell
