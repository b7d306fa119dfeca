#include "platform/shortest_digits.hpp"

#include <array>
#include <charconv>
#include <string_view>

namespace rw::platform {

ShortestDigits shortest_digits(double value) {
  // The scientific form ("-d.ddde+XX") carries the shortest digits; fixed output would print the
  // exact binary value of large numbers.
  std::array<char, 32> buffer;
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                     std::chars_format::scientific);
  std::string_view text(buffer.data(), written.ptr);
  ShortestDigits shortest;
  if (text.front() == '-') {
    shortest.negative = true;
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') shortest.digits += c;
  }
  const std::string_view exponent = text.substr(e + 1);  // "+XX" or "-XX"
  std::from_chars(exponent.data() + 1, exponent.data() + exponent.size(), shortest.exponent);
  if (exponent.front() == '-') shortest.exponent = -shortest.exponent;
  return shortest;
}

}  // namespace rw::platform
