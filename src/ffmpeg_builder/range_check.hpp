#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace rw::ffmpeg_builder {

// A range the builder draws from must have finite ends, the minimum not above the maximum; the
// error names both fields and their values.
std::expected<void, std::string> check_range(std::string_view min_name, double min,
                                             std::string_view max_name, double max);

// A value that ends a range drawn from must be finite.
std::expected<void, std::string> check_finite(std::string_view name, double value);

}  // namespace rw::ffmpeg_builder
