/*
 * Parses version text in the semantic-versioning form and orders two versions by precedence.
 * parse_semantic_version removes an optional "v" prefix and any "+" build suffix. It reads the
 * dash-separated prerelease identifiers first, then exactly three dot-separated core numbers.
 * compare orders versions by the core numbers, then by the prerelease identifiers. Its ranking of
 * identifiers relies on the parser having rejected numeric identifiers with leading zeros.
 */
#include "updater/semantic_version.hpp"

#include <algorithm>
#include <charconv>

#include "platform/ascii_case.hpp"

namespace rw::updater {

namespace {

bool is_number(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<uint64_t> parse_core_number(std::string_view text) {
  // A leading zero is refused ("01" fails, "0" passes), and from_chars reports a value above the
  // uint64_t range as an error, so overflow also yields nullopt.
  if (!is_number(text) || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  return value;
}

bool is_identifier(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return (c >= '0' && c <= '9') || platform::is_ascii_letter(c) || c == '-';
  });
}

// Both inputs come from parsed prereleases, where numeric identifiers carry no leading zeros, so
// for digits a longer string is a larger number ("10" vs "9": size 2 > 1 gives 1). Equal lengths
// compare correctly character by character, and no value is ever converted, so there is no
// overflow.
int compare_identifiers(const std::string& a, const std::string& b) {
  const bool a_number = is_number(a);
  const bool b_number = is_number(b);
  if (a_number && b_number) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
  }
  // A numeric identifier always ranks below an alphanumeric one ("2" < "alpha").
  if (a_number != b_number) return a_number ? -1 : 1;
  return a.compare(b);
}

}  // namespace

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  // Only a lowercase "v" is stripped.
  if (text.starts_with('v')) text.remove_prefix(1);
  // When there is no "+", find returns npos and substr keeps the whole text.
  text = text.substr(0, text.find('+'));
  SemanticVersion version;
  const size_t dash = text.find('-');
  if (dash != std::string_view::npos) {
    std::string_view rest = text.substr(dash + 1);
    text = text.substr(0, dash);
    for (;;) {
      const size_t dot = rest.find('.');
      const std::string_view part = rest.substr(0, dot);
      // An empty part, as in "1.0.0-" or "1.0.0-a..b", fails is_identifier. The prerelease is
      // checked before the core numbers, so "1.2.3-01" fails even though its core is valid.
      if (!is_identifier(part) || (is_number(part) && part.size() > 1 && part.front() == '0')) {
        return std::nullopt;
      }
      version.prerelease.emplace_back(part);
      if (dot == std::string_view::npos) break;
      rest.remove_prefix(dot + 1);
    }
  }
  uint64_t* fields[] = {&version.major, &version.minor, &version.patch};
  for (size_t i = 0; i < 3; ++i) {
    const size_t dot = text.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return std::nullopt;
    const auto number = parse_core_number(text.substr(0, dot));
    if (!number) return std::nullopt;
    *fields[i] = *number;
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  }
  return version;
}

int compare(const SemanticVersion& a, const SemanticVersion& b) {
  for (auto [x, y] : {std::pair{a.major, b.major}, {a.minor, b.minor}, {a.patch, b.patch}}) {
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.prerelease.empty() || b.prerelease.empty()) {
    // A release ranks above any prerelease of the same core, so 1.0.0 > 1.0.0-alpha.
    return a.prerelease.empty() == b.prerelease.empty() ? 0 : (a.prerelease.empty() ? 1 : -1);
  }
  for (size_t i = 0; i < std::min(a.prerelease.size(), b.prerelease.size()); ++i) {
    if (const int order = compare_identifiers(a.prerelease[i], b.prerelease[i]); order != 0) {
      return order < 0 ? -1 : 1;
    }
  }
  if (a.prerelease.size() == b.prerelease.size()) return 0;
  // When the shared identifiers are equal, the longer list wins: alpha < alpha.1.
  return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
}

}  // namespace rw::updater
