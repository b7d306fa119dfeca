#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "ffmpeg_builder/random_source.hpp"

namespace rw::ffmpeg_builder::testing {

// Answers each draw with the next scripted value and records the range it was asked for.
// A value outside the asked range, or a draw past the script, fails the test.
class ScriptedRandom final : public RandomSource {
 public:
  struct Draw {
    char kind;  // 'r' real, 'i' integer, 'n' index
    double low;
    double high;
  };

  explicit ScriptedRandom(const std::vector<double>& script)
      : script_(script.begin(), script.end()) {}

  double real_in(double a, double b) override { return next('r', a, b); }
  std::int32_t integer_in(std::int32_t a, std::int32_t b) override {
    return static_cast<std::int32_t>(next('i', a, b));
  }
  std::size_t index_below(std::size_t n) override {
    return static_cast<std::size_t>(next('n', 0, static_cast<double>(n) - 1));
  }

  const std::vector<Draw>& draws() const { return draws_; }
  std::size_t left() const { return script_.size(); }

 private:
  double next(char kind, double low, double high) {
    draws_.push_back({kind, low, high});
    if (script_.empty()) {
      ADD_FAILURE() << "draw " << draws_.size() << " (" << kind << " in [" << low << ", " << high
                    << "]) is past the script";
      return low;
    }
    const double value = script_.front();
    script_.pop_front();
    EXPECT_TRUE(low <= value && value <= high) << "draw " << draws_.size() << ": " << value
                                               << " is outside [" << low << ", " << high << "]";
    return value;
  }

  std::deque<double> script_;
  std::vector<Draw> draws_;
};

}  // namespace rw::ffmpeg_builder::testing
