/*
 * Turns an archive entry name into the list of folder names it leads through. Names that are
 * absolute, carry a drive letter, or use ".." to go above the destination are refused.
 */
#include "host/entry_path.hpp"

#include "platform/ascii_case.hpp"

namespace rw::host {

namespace {

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

bool has_drive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' && platform::is_ascii_letter(name[0]);
}

}  // namespace

std::optional<std::vector<std::string>> entry_path_parts(std::string_view name) {
  // A drive prefix is refused even without a separator, so "C:x" gives nothing.
  if (name.empty() || is_separator(name.front()) || has_drive(name)) return std::nullopt;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < name.size()) {
    std::size_t end = start;
    while (end < name.size() && !is_separator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    // Skips the separator. After the last part, start becomes size() + 1 and the loop ends, so
    // "a/b/" gives ["a", "b"].
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // Each ".." removes the last part kept. "a/.." gives an empty list, and "a/../.." gives
    // nothing because no part is left to remove.
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.emplace_back(part);
  }
  return parts;
}

}  // namespace rw::host
