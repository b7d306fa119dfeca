/*
 * Reads numeric request fields that arrive as a JSON number or as text, with a strict, optional or
 * lenient mode that decides what null, the empty text and other kinds give. Text is parsed by
 * local routines that return fixed error texts, so the messages never depend on the standard
 * library. The i32 reader also range-checks JSON integers. Each result is an expected that holds
 * an optional number or an error text.
 */
#include "request/number_or_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/ascii_case.hpp"

namespace rw::request {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kF64Mismatch =
    "data did not match any variant of untagged enum F64OrString";
constexpr std::string_view kI32Mismatch =
    "data did not match any variant of untagged enum I32OrString";
constexpr std::string_view kEmptyReal = "cannot parse float from empty string";
constexpr std::string_view kInvalidReal = "invalid float literal";
constexpr std::string_view kEmptyInteger = "cannot parse integer from empty string";
constexpr std::string_view kInvalidDigit = "invalid digit found in string";
constexpr std::string_view kTooLarge = "number too large to fit in target type";
constexpr std::string_view kTooSmall = "number too small to fit in target type";

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The power of ten of a decimal text's leading significant digit, saturated; the text is
// digits, an optional point, and an optional exponent, with at least one non-zero digit.
long long leading_digit_power(std::string_view number) {
  // Example: for "0.00123e5" the mantissa has its point at 1 and its first non-zero digit at 4, so
  // the power is -3; adding 5 gives 2, matching 123 = 1.23e2.
  const std::size_t exponent_at = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, exponent_at);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  long long power = first < point ? static_cast<long long>(point - first) - 1
                                  : -static_cast<long long>(first - point);
  if (exponent_at != std::string_view::npos) {
    std::string_view exponent = number.substr(exponent_at + 1);
    const bool negative = !exponent.empty() && exponent.front() == '-';
    if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) {
      exponent.remove_prefix(1);
    }
    long long value = 0;
    // Capping at 10^12 keeps a huge exponent from overflowing while still deciding the sign of the
    // power.
    for (char c : exponent) value = std::min(value * 10 + (c - '0'), 1'000'000'000'000LL);
    power += negative ? -value : value;
  }
  return power;
}

// Digits with at most one point and at least one digit, then optionally e/E, a sign, digits.
bool is_decimal_number(std::string_view text) {
  std::size_t i = 0;
  std::size_t digits = 0;
  while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent_start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    // An e must be followed by at least one digit, so "1e" and "1e+" fail.
    if (i == exponent_start) return false;
  }
  return i == text.size();
}

std::expected<double, std::string> parse_real_text(std::string_view text) {
  if (text.empty()) return std::unexpected(std::string(kEmptyReal));
  // Only a leading '-' makes the result negative and a '+' is simply dropped; the sign is applied
  // last with copysign, so "-0" gives negative zero.
  const bool negative = text.front() == '-';
  std::string_view unsigned_part = text;
  if (text.front() == '+' || text.front() == '-') unsigned_part.remove_prefix(1);
  const double sign = negative ? -1.0 : 1.0;

  double value = 0;
  if (platform::equals_ignoring_ascii_case(unsigned_part, "inf") ||
      platform::equals_ignoring_ascii_case(unsigned_part, "infinity")) {
    return std::copysign(std::numeric_limits<double>::infinity(), sign);
  }
  if (platform::equals_ignoring_ascii_case(unsigned_part, "nan")) {
    return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
  }
  // Checking the whole text first rejects hexadecimal, spaces, a second sign and trailing
  // characters with one message before from_chars sees them.
  if (!is_decimal_number(unsigned_part)) return std::unexpected(std::string(kInvalidReal));

  const auto [end, error] =
      std::from_chars(unsigned_part.data(), unsigned_part.data() + unsigned_part.size(), value);
  // from_chars reports out of range for both overflow and underflow, so the leading digit's power
  // decides: "1e400" has power 400 and becomes infinity, and "1e-400" becomes 0.
  if (error == std::errc::result_out_of_range) {
    value = leading_digit_power(unsigned_part) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return std::copysign(value, sign);
}

// Digits are taken left to right, so the first bad character or the first overflow wins.
std::expected<std::int32_t, std::string> parse_i32_text(std::string_view text) {
  if (text.empty()) return std::unexpected(std::string(kEmptyInteger));
  const bool negative = text.front() == '-';
  std::string_view digits = text;
  if (text.front() == '+' || text.front() == '-') digits.remove_prefix(1);
  if (digits.empty()) return std::unexpected(std::string(kInvalidDigit));

  // The sign is applied to each digit and the sum is kept in 64 bits, so the bounds can be checked
  // after every digit: "-2147483648" fits, while "2147483648" is too large.
  std::int64_t value = 0;
  for (char c : digits) {
    if (!is_digit(c)) return std::unexpected(std::string(kInvalidDigit));
    value = value * 10 + (negative ? -(c - '0') : c - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) {
      return std::unexpected(std::string(kTooLarge));
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
      return std::unexpected(std::string(kTooSmall));
    }
  }
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> json_integer_as_i32(const Json& value) {
  // Unsigned and signed JSON integers are both range-checked into i32; floats and every other kind
  // give nothing.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      return static_cast<std::int32_t>(number);
    }
  } else if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max()) {
      return static_cast<std::int32_t>(number);
    }
  }
  return std::nullopt;
}

}  // namespace

std::expected<std::optional<double>, std::string> read_f64_or_string(const Json& value,
                                                                     NumberMode mode) {
  // Any JSON number, integer or float, is accepted as a double.
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text.empty() && mode == NumberMode::kOptional) return std::nullopt;
    if (text.empty() && mode == NumberMode::kLenient) return 0.0;
    return parse_real_text(text);
  }
  // The lenient mode turns every other kind, null included, into 0 before the optional mode's null
  // check.
  if (mode == NumberMode::kLenient) return 0.0;
  if (value.is_null() && mode == NumberMode::kOptional) return std::nullopt;
  return std::unexpected(std::string(kF64Mismatch));
}

std::expected<std::optional<std::int32_t>, std::string> read_i32_or_string(const Json& value,
                                                                           NumberMode mode) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text.empty() && mode == NumberMode::kOptional) return std::nullopt;
    if (text.empty() && mode == NumberMode::kLenient) return 0;
    return parse_i32_text(text);
  }
  // Unlike the real reader, a float such as 1.5 is not taken here; json_integer_as_i32 gives
  // nothing and the mode decides the result.
  if (const auto integer = json_integer_as_i32(value)) return *integer;
  if (mode == NumberMode::kLenient) return 0;
  if (value.is_null() && mode == NumberMode::kOptional) return std::nullopt;
  return std::unexpected(std::string(kI32Mismatch));
}

}  // namespace rw::request
