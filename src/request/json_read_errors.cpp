/*
 * Builds the wording of request read errors. A JSON value is described by its kind and, for
 * scalars, by its text; the other helpers put that description, a key or a length into fixed
 * message templates. Reals are printed with the shortest digits that read back the same. Strings
 * are shown quoted and escaped after invalid UTF-8 has been replaced.
 */
#include "request/json_read_errors.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/shortest_digits.hpp"
#include "platform/utf8.hpp"

namespace rw::request {

namespace {

// One code point of valid UTF-8 starting at text[i]; advances i past it.
std::uint32_t next_code_point(std::string_view text, std::size_t& i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  // The lead byte alone picks the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
  // otherwise four; the input must already be valid, so the continuation bytes exist.
  const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  std::uint32_t code_point = length == 1   ? byte
                             : length == 2 ? byte & 0x1Fu
                             : length == 3 ? byte & 0x0Fu
                                           : byte & 0x07u;
  for (int k = 1; k < length; ++k) {
    code_point = (code_point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
  }
  i += length;
  return code_point;
}

// A text in double quotes with quotes, backslashes and control characters escaped.
std::string quoted_text(std::string_view raw) {
  // Replacing invalid sequences with U+FFFD first is what lets next_code_point assume well-formed
  // input.
  const std::string text = platform::decode_utf8_lossy(raw);
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const std::uint32_t code_point = next_code_point(text, i);
    switch (code_point) {
      case 0:
        out += "\\0";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      default:
        if (code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0)) {
          out += fmt::format("\\u{{{:x}}}", code_point);
        } else {
          // Printable characters are copied as their own bytes, the whole sequence from start to
          // i.
          out.append(text, start, i - start);
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string shortest_real_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const std::string sign = std::signbit(value) ? "-" : "";
  // Zero keeps its sign, so negative zero prints as "-0.0".
  if (value == 0) return sign + "0.0";

  // Shortest round-trip digits d1.d2d3...e<exponent>, then laid out by magnitude.
  const platform::ShortestDigits shortest = platform::shortest_digits(value);
  const std::string& digits = shortest.digits;
  const int exponent = shortest.exponent;

  const int length = static_cast<int>(digits.size());
  const int magnitude = exponent + 1;  // 10^(magnitude-1) <= value < 10^magnitude
  std::string text;
  // Whole numbers up to 16 digits: digits "36" with exponent 1 give magnitude 2 and "36.0"; digits
  // "1" with exponent 3 give "1000.0".
  if (magnitude >= length && magnitude <= 16) {
    text = digits + std::string(magnitude - length, '0') + ".0";
  } else if (magnitude > 0 && magnitude <= 16) {
    text = digits.substr(0, magnitude) + "." + digits.substr(magnitude);
  } else if (magnitude > -5 && magnitude <= 0) {
    text = "0." + std::string(-magnitude, '0') + digits;
  } else if (length == 1) {
    text = digits + "e" + std::to_string(exponent);
  } else {
    text = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
  }
  return sign + text;
}

std::string describe_json_value(const nlohmann::ordered_json& value) {
  using Type = nlohmann::ordered_json::value_t;
  // Null and discarded values fall out of the switch and are both named null.
  switch (value.type()) {
    case Type::boolean:
      return fmt::format("boolean `{}`", value.get<bool>());
    case Type::number_unsigned:
      return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case Type::number_integer:
      return fmt::format("integer `{}`", value.get<std::int64_t>());
    case Type::number_float:
      return fmt::format("floating point `{}`", shortest_real_text(value.get<double>()));
    case Type::string:
      return "string " + quoted_text(value.get_ref<const std::string&>());
    case Type::array:
      return "sequence";
    case Type::object:
      return "map";
    case Type::binary:
      return "byte array";
    case Type::null:
    case Type::discarded:
      break;
  }
  return "null";
}

std::string invalid_type_error(const nlohmann::ordered_json& found, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe_json_value(found), expected);
}

std::string missing_field_error(std::string_view key) {
  return fmt::format("missing field `{}`", key);
}

std::string invalid_length_error(std::size_t length, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", length, expected);
}

std::string array_form_text(std::string_view record_name, std::size_t field_count) {
  return fmt::format("struct {} with {} element{}", record_name, field_count,
                     field_count == 1 ? "" : "s");
}

}  // namespace rw::request
