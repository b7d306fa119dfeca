#pragma once

#include <string>

namespace rw::ffmpeg_builder {

// The shortest decimal that reads back as the same double, in positional notation (never an
// exponent, no point when integral); "-0", "NaN", "inf" and "-inf" for the special values.
std::string format_real(double value);

// Exactly `decimals` digits after the point, correctly rounded from the stored value (an exact
// tie goes to the even digit); the sign stays on a value that rounds to zero ("-0.000").
std::string format_fixed(double value, int decimals);

}  // namespace rw::ffmpeg_builder
