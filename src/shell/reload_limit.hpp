#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace rw::shell {

// Counts the reloads of a page whose web process ended: at most `max` within any `period`, so
// that a page that crashes at once does not keep the program reloading it.
class ReloadLimit {
 public:
  using Clock = std::chrono::steady_clock;

  ReloadLimit(std::size_t max, Clock::duration period) : max_(max), period_(period) {}

  // Whether a reload at `now` is within the limit; an allowed one is counted.
  bool allow(Clock::time_point now);

 private:
  std::size_t max_;
  Clock::duration period_;
  std::deque<Clock::time_point> recent_;
};

}  // namespace rw::shell
