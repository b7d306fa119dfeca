#include "shell/reload_limit.hpp"

#include <gtest/gtest.h>

namespace rw::shell {
namespace {

TEST(ReloadLimit, AtMostThreeWithinAMinute) {
  using std::chrono::seconds;
  ReloadLimit limit(3, seconds(60));
  const ReloadLimit::Clock::time_point start{};
  // Seconds after the start, and whether a reload then is allowed.
  const std::pair<int, bool> attempts[] = {
      {0, true},  {1, true},  {2, true},   {3, false},  {59, false},  // three in the last minute
      {60, true},  // the first has left the minute; refused ones never counted
      {61, true}, {62, true}, {63, false}, {200, true},
  };
  for (const auto& [at, allowed] : attempts) {
    EXPECT_EQ(limit.allow(start + seconds(at)), allowed) << "at " << at << " s";
  }
}

}  // namespace
}  // namespace rw::shell
