#pragma once

#include <string>
#include <string_view>

namespace rw::platform {

bool is_valid_utf8(std::string_view text);

// Decodes leniently: each invalid sequence becomes one U+FFFD (maximal-subpart rule).
std::string decode_utf8_lossy(std::string_view bytes);

}  // namespace rw::platform
