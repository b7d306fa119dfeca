#include "bridge/command_args.hpp"

#include "request/json_read_errors.hpp"

namespace rw::bridge {

const Json* CommandArgs::optional_value(std::string_view key) const {
  if (!message_.args.is_object()) return nullptr;
  const auto found = message_.args.find(key);
  return found == message_.args.end() ? nullptr : &*found;
}

void CommandArgs::fail(std::string_view key, std::string_view reason) {
  error_ = "invalid args `" + std::string(key) + "` for command `" + message_.command +
           "`: " + std::string(reason);
}

void CommandArgs::wrong_kind(std::string_view key, const Json& found, std::string_view expected) {
  fail(key, request::invalid_type_error(found, expected));
}

const Json* CommandArgs::value(std::string_view key) {
  if (error_) return nullptr;
  const Json* found = optional_value(key);
  if (found == nullptr) {
    fail(key, "command " + message_.command + " missing required key " + std::string(key));
  }
  return found;
}

std::string CommandArgs::text(std::string_view key) {
  const Json* found = value(key);
  if (found == nullptr) return {};
  if (!found->is_string()) {
    wrong_kind(key, *found, "a string");
    return {};
  }
  return found->get<std::string>();
}

std::string CommandArgs::optional_text(std::string_view key, std::string fallback) {
  if (error_) return fallback;
  const Json* found = optional_value(key);
  if (found == nullptr || found->is_null()) return fallback;
  if (!found->is_string()) {
    wrong_kind(key, *found, "a string");
    return fallback;
  }
  return found->get<std::string>();
}

bool CommandArgs::optional_bool(std::string_view key, bool fallback) {
  if (error_) return fallback;
  const Json* found = optional_value(key);
  if (found == nullptr || found->is_null()) return fallback;
  if (!found->is_boolean()) {
    wrong_kind(key, *found, "a boolean");
    return fallback;
  }
  return found->get<bool>();
}

bool CommandArgs::rejected(AnswerOnce& answer) const {
  if (!error_) return false;
  answer.reject(*error_);
  return true;
}

}  // namespace rw::bridge
