#pragma once

// The wording of read errors, shared by every request reader. The texts follow the common
// wording of JSON deserialisers ("invalid type: integer `5`, expected a string").

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace rw::request {

// What a value is, as an error names it: null, boolean `true`, integer `5`, floating point
// `1.5`, string "x", sequence, map.
std::string describe_json_value(const nlohmann::ordered_json& value);

std::string invalid_type_error(const nlohmann::ordered_json& found, std::string_view expected);
std::string missing_field_error(std::string_view key);
std::string invalid_length_error(std::size_t length, std::string_view expected);

// "struct Name with N elements" ("element" for one).
std::string array_form_text(std::string_view record_name, std::size_t field_count);

// The shortest text that reads back as the same double: "36.0", "0.1", "1e16", "-inf", "NaN".
std::string shortest_real_text(double value);

}  // namespace rw::request
