/*
 * Parses a page call's JSON text into a PageMessage, checking the id and command the bridge needs
 * to route and answer the call.
 */
#include "bridge/page_message.hpp"

#include "platform/json_value.hpp"

namespace rw::bridge {

std::expected<PageMessage, std::string> parse_page_message(std::string_view text) {
  auto parsed_text = platform::parse_json_text(text);
  if (!parsed_text || !parsed_text->is_object()) {
    return std::unexpected(std::string("page message is not a JSON object"));
  }
  Json& message = *parsed_text;
  // id must be an unsigned JSON integer and cmd a string. A negative or fractional id is refused
  // with the same message as a missing one.
  const auto id = message.find("id");
  const auto command = message.find("cmd");
  if (id == message.end() || !id->is_number_unsigned() || command == message.end() ||
      !command->is_string()) {
    return std::unexpected(std::string("page message without id or cmd"));
  }
  PageMessage parsed{id->get<uint64_t>(), command->get<std::string>(), Json::object()};
  // A missing or null args becomes an empty object. Any other value, even a non-object, is moved
  // in as it stands.
  if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
    parsed.args = std::move(*args);
  }
  return parsed;
}

}  // namespace rw::bridge
