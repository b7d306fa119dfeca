#include "bridge/command_args.hpp"

#include "video/json_read_errors.hpp"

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

}  // namespace

std::string args_not_an_object_error(std::string_view command, const Json& args) {
  return "invalid args for command `" + std::string(command) +
         "`: " + video::invalid_type_error(args, "a map");
}

std::expected<std::string, std::string> take_text_arg(const CommandMessage& message,
                                                      std::string_view key) {
  const Json* value = find_arg(message, key);
  if (value == nullptr) return std::unexpected(missing_key(message, key));
  if (!value->is_string()) {
    return std::unexpected(arg_error(message, key, video::invalid_type_error(*value, "a string")));
  }
  return value->get<std::string>();
}

std::expected<const Json*, std::string> take_json_arg(const CommandMessage& message,
                                                      std::string_view key) {
  const Json* value = find_arg(message, key);
  if (value == nullptr) return std::unexpected(missing_key(message, key));
  return value;
}

}  // namespace rw::bridge
