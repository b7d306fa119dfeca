/*
 * Leaf readers for the field tables: each rejects a value of the wrong JSON type with
 * invalid_type_error's text, and the optional text reader turns null into no value before that
 * check.
 */
#include "request/record_reader.hpp"

namespace rw::request {

std::expected<bool, std::string> read_bool(const Json& value) {
  if (!value.is_boolean()) return std::unexpected(invalid_type_error(value, "a boolean"));
  return value.get<bool>();
}

std::expected<std::string, std::string> read_text(const Json& value) {
  if (!value.is_string()) return std::unexpected(invalid_type_error(value, "a string"));
  return value.get_ref<const std::string&>();
}

std::expected<std::optional<std::string>, std::string> read_optional_text(const Json& value) {
  if (value.is_null()) return std::nullopt;
  return read_text(value);
}

}  // namespace rw::request
