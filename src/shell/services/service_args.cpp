#include "shell/services/service_args.hpp"

namespace rw::shell {

const bridge::Json* ServiceArgs::find(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  const auto found = args_.find(key);
  return found == args_.end() ? nullptr : &*found;
}

void ServiceArgs::wrong_kind(std::string_view key, std::string_view expected,
                             const bridge::Json& value) {
  if (error_) return;
  error_ = "argument " + std::string(key) + " must be " + std::string(expected) + ", not " +
           value.type_name();
}

std::string ServiceArgs::text(std::string_view key) {
  const bridge::Json* value = find(key);
  if (value == nullptr) {
    if (!error_) error_ = "missing argument " + std::string(key);
    return {};
  }
  if (!value->is_string()) {
    wrong_kind(key, "a string", *value);
    return {};
  }
  return value->get<std::string>();
}

std::string ServiceArgs::optional_text(std::string_view key, std::string fallback) {
  const bridge::Json* value = find(key);
  if (value == nullptr || value->is_null()) return fallback;
  if (!value->is_string()) {
    wrong_kind(key, "a string", *value);
    return fallback;
  }
  return value->get<std::string>();
}

bool ServiceArgs::optional_bool(std::string_view key, bool fallback) {
  const bridge::Json* value = find(key);
  if (value == nullptr || value->is_null()) return fallback;
  if (!value->is_boolean()) {
    wrong_kind(key, "a boolean", *value);
    return fallback;
  }
  return value->get<bool>();
}

}  // namespace rw::shell
