#pragma once

// Numeric request fields take a JSON number or a text holding one.

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

namespace rw::request {

enum class NumberMode {
  kStrict,    // anything but a number or a parsable text fails
  kOptional,  // null and the empty text are absent
  kLenient,   // anything but a number or a text is 0, so is the empty text
};

// Absent only in the optional mode.
std::expected<std::optional<double>, std::string> read_f64_or_string(
    const nlohmann::ordered_json& value, NumberMode mode);
std::expected<std::optional<std::int32_t>, std::string> read_i32_or_string(
    const nlohmann::ordered_json& value, NumberMode mode);

// The number of a read in the strict or lenient mode, which never gives absent.
template <class Number>
std::expected<Number, std::string> present_number(
    std::expected<std::optional<Number>, std::string> read) {
  if (!read) return std::unexpected(std::move(read.error()));
  return **read;
}

}  // namespace rw::request
