#include "ffmpeg_builder/random_source.hpp"

#include <array>
#include <cmath>
#include <random>

namespace rw::ffmpeg_builder {

namespace {

class ThreadGenerator final : public RandomSource {
 public:
  ThreadGenerator() {
    std::random_device entropy;  // getrandom(2) on Linux
    std::array<std::uint32_t, std::mt19937_64::state_size * 2> seed_data;
    for (std::uint32_t& word : seed_data) word = entropy();
    std::seed_seq seed(seed_data.begin(), seed_data.end());
    engine_.seed(seed);
  }

  // uniform_real_distribution is half-open, so the closed range is built by hand: an integer k
  // drawn from [0, 2^53] gives t = k / 2^53 exactly (both 0 and 1 included, each step one unit
  // of a double's mantissa), and std::lerp returns exactly a at t = 0, exactly b at t = 1, a
  // when a == b, and never leaves [a, b] for finite ends.
  double real_in(double a, double b) override {
    constexpr std::uint64_t kSteps = std::uint64_t{1} << 53;
    const std::uint64_t k = std::uniform_int_distribution<std::uint64_t>(0, kSteps)(engine_);
    return std::lerp(a, b, static_cast<double>(k) / static_cast<double>(kSteps));
  }

  std::int32_t integer_in(std::int32_t a, std::int32_t b) override {
    return std::uniform_int_distribution<std::int32_t>(a, b)(engine_);
  }

  std::size_t index_below(std::size_t n) override {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_);
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace

RandomSource& thread_random_source() {
  thread_local ThreadGenerator generator;
  return generator;
}

}  // namespace rw::ffmpeg_builder
