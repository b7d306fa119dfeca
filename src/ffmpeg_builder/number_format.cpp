#include "ffmpeg_builder/number_format.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/shortest_digits.hpp"

namespace rw::ffmpeg_builder {

namespace {

// Text for NaN and the infinities, which no numeric form covers.
const char* special_text(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-inf" : "inf";
}

}  // namespace

std::string format_real(double value) {
  if (!std::isfinite(value)) return special_text(value);
  const platform::ShortestDigits shortest = platform::shortest_digits(value);
  std::string result = shortest.negative ? "-" : "";
  const std::string& digits = shortest.digits;
  // Value = 0.digits × 10^(exponent + 1): the point stands after `point` digits.
  const int point = shortest.exponent + 1;
  const int count = static_cast<int>(digits.size());
  if (point <= 0) {
    result += "0.";
    result.append(static_cast<std::size_t>(-point), '0');
    result += digits;
  } else if (point >= count) {
    result += digits;
    result.append(static_cast<std::size_t>(point - count), '0');
  } else {
    result += std::string_view(digits).substr(0, static_cast<std::size_t>(point));
    result += '.';
    result += std::string_view(digits).substr(static_cast<std::size_t>(point));
  }
  return result;
}

std::string format_fixed(double value, int decimals) {
  if (!std::isfinite(value)) return special_text(value);
  // to_chars with a precision prints the exact binary value correctly rounded, ties to even.
  // Room for the sign, DBL_MAX's 309 integer digits, the point and the decimals.
  std::string buffer(312 + static_cast<std::size_t>(decimals), '\0');
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                     std::chars_format::fixed, decimals);
  buffer.resize(static_cast<std::size_t>(written.ptr - buffer.data()));
  return buffer;
}

}  // namespace rw::ffmpeg_builder
