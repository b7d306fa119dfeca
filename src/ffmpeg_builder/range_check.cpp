/*
 * Validates a number, or a pair of numbers from a request range, before anything is drawn from it.
 * The error text names the field and prints its value with format_real.
 */
#include "ffmpeg_builder/range_check.hpp"

#include <cmath>

#include "ffmpeg_builder/number_format.hpp"

namespace rw::ffmpeg_builder {

std::expected<void, std::string> check_finite(std::string_view name, double value) {
  if (std::isfinite(value)) return {};
  return std::unexpected("Invalid range: " + std::string(name) + " " + format_real(value) +
                         " is not a finite number");
}

std::expected<void, std::string> check_range(std::string_view min_name, double min,
                                             std::string_view max_name, double max) {
  // Finiteness comes first, so a NaN end, which fails every comparison, never reaches the ordering
  // test.
  if (auto finite = check_finite(min_name, min); !finite) return finite;
  if (auto finite = check_finite(max_name, max); !finite) return finite;
  // Equal ends pass, giving a fixed value.
  if (min <= max) return {};
  return std::unexpected("Invalid range: " + std::string(min_name) + " " + format_real(min) +
                         " is greater than " + std::string(max_name) + " " + format_real(max));
}

}  // namespace rw::ffmpeg_builder
