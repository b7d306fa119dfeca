/*
 * Parses a real number only after checking that its text has a strict shape. It allows an optional
 * sign, at least one digit across the integer and fraction parts, and an optional exponent that
 * needs digits. Nothing may follow. The conversion itself is done by platform::parse_c_real.
 */
#include "jobs/decimal_text.hpp"

#include <string>

#include "platform/system_info.hpp"

namespace rw::jobs {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_decimal_real(std::string_view text) {
  std::size_t at = 0;
  auto digits = [&] {
    std::size_t from = at;
    while (at < text.size() && is_digit(text[at])) ++at;
    return at - from;
  };
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t mantissa = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    mantissa += digits();
  }
  // This rejects ".", "+" and empty text, while "5." and ".5" pass.
  if (mantissa == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digits() == 0) return false;
  }
  return at == text.size();
}

}  // namespace

std::optional<double> read_decimal_real(std::string_view text) {
  if (!is_decimal_real(text)) return std::nullopt;
  return platform::parse_c_real(std::string(text));
}

}  // namespace rw::jobs
