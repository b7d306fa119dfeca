/*
 * Builds the pattern one character at a time: a letter becomes a bracket of both cases and a glob
 * special character a bracket of its own, so "a*" gives "*.[aA][*]".
 */
#include "shell/any_case_pattern.hpp"

#include "platform/ascii_case.hpp"

namespace rw::shell {

std::string any_case_pattern(std::string_view extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    if (platform::is_ascii_letter(c)) {
      pattern += '[';
      pattern += platform::ascii_lower(c);
      pattern += platform::ascii_upper(c);
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[') {
      pattern += '[';
      pattern += c;
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

}  // namespace rw::shell
