/*
 * Turns a Range header into a ByteRange for a file of known size. Anything it cannot read is
 * treated as a request for the whole file rather than as an error; only a well-formed range that
 * starts past the end comes back unsatisfiable.
 */
#include "assets/byte_range.hpp"

#include <charconv>
#include <optional>

namespace rw::assets {

namespace {

// Accepts only plain decimal digits that fill the whole text. An empty text, a sign, trailing
// characters or a value too large for uint64_t all give nullopt.
std::optional<uint64_t> parse_number(std::string_view text) {
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

ByteRange parse_byte_range(std::string_view header, uint64_t size) {
  const ByteRange whole;
  header = trim(header);
  constexpr std::string_view kUnit = "bytes=";
  if (!header.starts_with(kUnit)) return whole;
  const std::string_view spec = trim(header.substr(kUnit.size()));
  if (spec.find(',') != std::string_view::npos) return whole;
  const size_t dash = spec.find('-');
  if (dash == std::string_view::npos) return whole;
  const std::string_view first_text = trim(spec.substr(0, dash));
  const std::string_view last_text = trim(spec.substr(dash + 1));

  if (first_text.empty()) {  // the last N bytes
    const auto suffix = parse_number(last_text);
    if (!suffix) return whole;
    if (*suffix == 0 || size == 0) return {ByteRange::Kind::kUnsatisfiable};
    // With size 1000, "-200" gives 800..999, and "-2000" is clamped to 0..999.
    return {ByteRange::Kind::kPart, *suffix >= size ? 0 : size - *suffix, size - 1};
  }
  const auto first = parse_number(first_text);
  if (!first) return whole;
  uint64_t last = size == 0 ? 0 : size - 1;
  if (!last_text.empty()) {
    const auto given = parse_number(last_text);
    // A reversed pair such as "600-500" falls back to the whole file. A last byte past the end is
    // clamped, so "500-5000" on 1000 bytes gives 500..999.
    if (!given || *given < *first) return whole;
    if (*given < last) last = *given;
  }
  if (*first >= size) return {ByteRange::Kind::kUnsatisfiable};
  return {ByteRange::Kind::kPart, *first, last};
}

}  // namespace rw::assets
