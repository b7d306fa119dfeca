#include "bridge/command_args.hpp"

#include <array>
#include <charconv>

namespace rw::bridge {

namespace {

std::string arg_error(const CommandMessage& message, std::string_view key,
                      std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + message.command +
         "`: " + std::string(reason);
}

std::string missing_key(const CommandMessage& message, std::string_view key) {
  return arg_error(message, key,
                   "command " + message.command + " missing required key " + std::string(key));
}

const Json* find_arg(const CommandMessage& message, std::string_view key) {
  if (!message.args.is_object()) return nullptr;
  auto found = message.args.find(key);
  return found == message.args.end() ? nullptr : &*found;
}

// A real number the way a reader of the message would write it back: shortest form, with a
// decimal point kept on whole values.
std::string real_text(double value) {
  std::array<char, 64> buffer{};
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string text(buffer.data(), error == std::errc() ? end : buffer.data());
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::string describe_json_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float:
      return "floating point `" + real_text(value.get<double>()) + "`";
    case Json::value_t::string:
      return "string " + value.dump();
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::expected<std::string, std::string> take_text_arg(const CommandMessage& message,
                                                      std::string_view key) {
  const Json* value = find_arg(message, key);
  if (value == nullptr) return std::unexpected(missing_key(message, key));
  if (!value->is_string()) {
    return std::unexpected(arg_error(
        message, key, "invalid type: " + describe_json_value(*value) + ", expected a string"));
  }
  return value->get<std::string>();
}

std::expected<Json, std::string> take_json_arg(const CommandMessage& message,
                                               std::string_view key) {
  const Json* value = find_arg(message, key);
  if (value == nullptr) return std::unexpected(missing_key(message, key));
  return *value;
}

}  // namespace rw::bridge
