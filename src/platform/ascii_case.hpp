#pragma once

// Letter case of ASCII alone. The <cctype> functions follow the user's locale, which GTK sets:
// in Turkish, toupper('i') and tolower('I') leave the letter as it is, and single-byte locales
// count bytes above 0x7F as letters. Names of files, headers and keywords need neither.

#include <string>
#include <string_view>

namespace rw::platform {

constexpr bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string ascii_lower(std::string_view text);

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace rw::platform
