/*
 * Gives handlers typed reads of a message's argument object. Every reader goes through take, which
 * looks up the key, checks its kind with a predicate and records the first failure in error_;
 * after that, each read returns its fallback without looking. A handler reads all its arguments,
 * then calls rejected to answer with that single error before doing any work.
 */
#include "bridge/command_args.hpp"

#include <algorithm>

#include "request/json_read_errors.hpp"

namespace rw::bridge {

namespace {

bool is_text(const Json& value) {
  return value.is_string();
}

bool is_text_array(const Json& value) {
  return value.is_array() && std::ranges::all_of(value, is_text);
}

bool is_text_object(const Json& value) {
  return value.is_object() && std::ranges::all_of(value, is_text);
}

// A null list, from an absent or failed key, gives an empty vector; otherwise take has already
// checked that every item is a string.
std::vector<std::string> texts_of(const Json* list) {
  std::vector<std::string> texts;
  if (list != nullptr) {
    for (const Json& item : *list) texts.push_back(item.get<std::string>());
  }
  return texts;
}

// Kept static so that optional_array can return a reference that outlives the call.
const Json kEmptyArray = Json::array();

}  // namespace

std::string args_not_an_object_error(std::string_view command, const Json& args) {
  return "invalid args for command `" + std::string(command) +
         "`: " + request::invalid_type_error(args, "a map");
}

const Json* CommandArgs::optional_value(std::string_view key) const {
  // Arguments that are not an object have no keys, so required reads fail as missing and optional
  // ones take their fallback.
  if (!message_.args.is_object()) return nullptr;
  const auto found = message_.args.find(key);
  return found == message_.args.end() ? nullptr : &*found;
}

void CommandArgs::fail(std::string_view key, std::string_view reason) {
  error_ = "invalid args `" + std::string(key) + "` for command `" + message_.command +
           "`: " + std::string(reason);
}

const Json* CommandArgs::take(std::string_view key, Need need, std::string_view expected,
                              bool (*fits)(const Json&)) {
  if (error_) return nullptr;
  const Json* found = optional_value(key);
  // For optional reads a JSON null counts as absent. For required reads it is passed to fits, so
  // text on null is a type error while value accepts it.
  if (found == nullptr || (need == Need::kOptional && found->is_null())) {
    if (need == Need::kRequired) {
      fail(key, "command " + message_.command + " missing required key " + std::string(key));
    }
    return nullptr;
  }
  if (!fits(*found)) {
    fail(key, request::invalid_type_error(*found, expected));
    return nullptr;
  }
  return found;
}

std::string CommandArgs::text(std::string_view key) {
  const Json* found = take(key, Need::kRequired, "a string", is_text);
  return found ? found->get<std::string>() : std::string();
}

const Json* CommandArgs::value(std::string_view key) {
  // Because the predicate is always true, this fails only on an absent key or an earlier error, so
  // once rejected returns false the pointer is non-null.
  return take(key, Need::kRequired, "any value", [](const Json&) { return true; });
}

std::vector<std::string> CommandArgs::text_list(std::string_view key) {
  return texts_of(take(key, Need::kRequired, "an array of strings", is_text_array));
}

std::string CommandArgs::optional_text(std::string_view key, std::string fallback) {
  const Json* found = take(key, Need::kOptional, "a string", is_text);
  return found ? found->get<std::string>() : fallback;
}

bool CommandArgs::optional_bool(std::string_view key, bool fallback) {
  const Json* found =
      take(key, Need::kOptional, "a boolean", [](const Json& v) { return v.is_boolean(); });
  return found ? found->get<bool>() : fallback;
}

std::optional<double> CommandArgs::optional_number(std::string_view key) {
  const Json* found =
      take(key, Need::kOptional, "a number", [](const Json& v) { return v.is_number(); });
  return found ? std::optional(found->get<double>()) : std::nullopt;
}

std::vector<std::string> CommandArgs::optional_text_list(std::string_view key) {
  return texts_of(take(key, Need::kOptional, "an array of strings", is_text_array));
}

std::vector<std::pair<std::string, std::string>> CommandArgs::optional_text_map(
    std::string_view key) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (const Json* map = take(key, Need::kOptional, "an object of strings", is_text_object)) {
    for (const auto& [name, item] : map->items()) pairs.emplace_back(name, item.get<std::string>());
  }
  return pairs;
}

const Json& CommandArgs::optional_array(std::string_view key) {
  const Json* found =
      take(key, Need::kOptional, "an array", [](const Json& v) { return v.is_array(); });
  return found ? *found : kEmptyArray;
}

bool CommandArgs::rejected(AnswerOnce& answer) const {
  if (!error_) return false;
  answer.reject(*error_);
  return true;
}

}  // namespace rw::bridge
