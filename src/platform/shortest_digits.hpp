#pragma once

#include <string>

namespace rw::platform {

// The fewest decimal digits that read back as the same double: value = (-)d.ddd × 10^exponent.
struct ShortestDigits {
  bool negative = false;
  std::string digits;  // no point; "0" for zero
  int exponent = 0;    // the power of ten of the first digit
};

// For a finite `value`; the sign of -0.0 is kept.
ShortestDigits shortest_digits(double value);

}  // namespace rw::platform
