#pragma once

#include <optional>
#include <string_view>

namespace rw::jobs {

// A number as ffprobe writes it: optional sign, digits with an optional fraction, an optional
// exponent and nothing else, read with the C locale's point whatever the host's locale is.
std::optional<double> read_decimal_real(std::string_view text);

}  // namespace rw::jobs
