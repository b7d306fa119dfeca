/*
 * Applies the per-character ASCII case helpers to whole strings: lowering a copy, and comparing
 * texts of equal length letter by letter regardless of case.
 */
#include "platform/ascii_case.hpp"

#include <algorithm>

namespace rw::platform {

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), [](char c) { return ascii_lower(c); });
  return lower;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace rw::platform
