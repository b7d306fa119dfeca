/*
 * Reads typed values out of a page call's JSON arguments. Every typed reader goes through take,
 * which looks the key up with find, tests the value with a type predicate and keeps only the first
 * error. This lets a service read all its arguments and check error() once. Whenever take gives
 * null, a reader returns its fallback: an empty string or list, the caller's default, or a static
 * empty array or null.
 */
#include "shell/services/service_args.hpp"

#include <algorithm>

namespace rw::shell {

namespace {

bool is_text(const bridge::Json& value) {
  return value.is_string();
}

bool is_text_array(const bridge::Json& value) {
  // An empty array passes. Iterating a JSON object visits its member values, so is_text_object
  // checks only the values, never the names.
  return value.is_array() && std::ranges::all_of(value, is_text);
}

bool is_text_object(const bridge::Json& value) {
  return value.is_object() && std::ranges::all_of(value, is_text);
}

// These statics give the reference-returning readers a fallback that outlives both the ServiceArgs
// and the call.
const bridge::Json kNull;
const bridge::Json kEmptyArray = bridge::Json::array();

}  // namespace

const bridge::Json* ServiceArgs::find(std::string_view key) const {
  // An args value that is not an object, such as null or an array, reads as if every key were
  // absent, so required reads report a missing argument.
  if (!args_.is_object()) return nullptr;
  const auto found = args_.find(key);
  return found == args_.end() ? nullptr : &*found;
}

const bridge::Json* ServiceArgs::take(std::string_view key, Need need, std::string_view expected,
                                      bool (*fits)(const bridge::Json&)) {
  const bridge::Json* value = find(key);
  // An explicit null counts as absent only for optional reads. A required read passes null on to
  // fits, where it fails and is reported as the wrong type rather than as missing.
  if (value == nullptr || (need == Need::optional && value->is_null())) {
    // Later failures still return null, so each reader falls back, but the message stays the first
    // one.
    if (need == Need::required && !error_) error_ = "missing argument " + std::string(key);
    return nullptr;
  }
  if (!fits(*value)) {
    if (!error_) {
      error_ = "argument " + std::string(key) + " must be " + std::string(expected) + ", not " +
               value->type_name();
    }
    return nullptr;
  }
  return value;
}

std::vector<std::string> ServiceArgs::texts_of(const bridge::Json* list) {
  std::vector<std::string> texts;
  if (list != nullptr) {
    // take has already checked that every item is a string. A null list, whether absent or failed,
    // gives an empty vector.
    for (const auto& item : *list) texts.push_back(item.get<std::string>());
  }
  return texts;
}

std::string ServiceArgs::text(std::string_view key) {
  const bridge::Json* value = take(key, Need::required, "a string", is_text);
  // After an error the required text reads as the empty string, so callers must check error()
  // before trusting it.
  return value ? value->get<std::string>() : std::string();
}

std::string ServiceArgs::optional_text(std::string_view key, std::string fallback) {
  const bridge::Json* value = take(key, Need::optional, "a string", is_text);
  return value ? value->get<std::string>() : fallback;
}

bool ServiceArgs::optional_bool(std::string_view key, bool fallback) {
  const bridge::Json* value =
      take(key, Need::optional, "a boolean", [](const bridge::Json& v) { return v.is_boolean(); });
  return value ? value->get<bool>() : fallback;
}

std::optional<double> ServiceArgs::optional_number(std::string_view key) {
  const bridge::Json* value =
      take(key, Need::optional, "a number", [](const bridge::Json& v) { return v.is_number(); });
  // Any JSON number, integer or not, comes back as a double.
  return value ? std::optional(value->get<double>()) : std::nullopt;
}

std::vector<std::string> ServiceArgs::text_list(std::string_view key) {
  return texts_of(take(key, Need::required, "an array of strings", is_text_array));
}

std::vector<std::string> ServiceArgs::optional_text_list(std::string_view key) {
  return texts_of(take(key, Need::optional, "an array of strings", is_text_array));
}

std::vector<std::pair<std::string, std::string>> ServiceArgs::optional_text_map(
    std::string_view key) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (const bridge::Json* map = take(key, Need::optional, "an object of strings", is_text_object)) {
    for (const auto& [name, value] : map->items())
      pairs.emplace_back(name, value.get<std::string>());
  }
  return pairs;
}

const bridge::Json& ServiceArgs::optional_array(std::string_view key) {
  const bridge::Json* value =
      take(key, Need::optional, "an array", [](const bridge::Json& v) { return v.is_array(); });
  return value ? *value : kEmptyArray;
}

const bridge::Json& ServiceArgs::optional_value(std::string_view key) {
  // No type test and no error: any value is accepted, and an absent key or a non-object args value
  // gives the static null.
  const bridge::Json* value = find(key);
  return value ? *value : kNull;
}

}  // namespace rw::shell
