#pragma once

#include <cstddef>
#include <cstdint>

namespace rw::ffmpeg_builder {

// Where the builder's random values come from. Every range is closed; callers pass ordered,
// finite ends (the builder checks the request's ranges before it draws).
class RandomSource {
 public:
  virtual ~RandomSource() = default;

  // A uniform real with a <= value <= b; a == b gives exactly a.
  virtual double real_in(double a, double b) = 0;
  // A uniform integer from a to b, both included.
  virtual std::int32_t integer_in(std::int32_t a, std::int32_t b) = 0;
  // A uniform index from 0 to n - 1, for n >= 1.
  virtual std::size_t index_below(std::size_t n) = 0;
};

// The calling thread's generator, created on first use and seeded from the OS entropy source.
RandomSource& thread_random_source();

}  // namespace rw::ffmpeg_builder
