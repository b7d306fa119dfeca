#pragma once

#include <string>
#include <string_view>

namespace rw::shell {

// The file-chooser pattern of an extension ("mp4": "*.[mM][pP]4") matching any letter case, since
// GTK's patterns are case-sensitive; the pattern's own special characters match themselves.
std::string any_case_pattern(std::string_view extension);

}  // namespace rw::shell
