#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "bridge/application.hpp"

namespace rw::bridge {

// The error for an argument value that is not an object, naming the command and what was found.
std::string args_not_an_object_error(std::string_view command, const Json& args);

// A text argument: an absent key or a value that is no JSON string is an error naming the
// command and the key.
std::expected<std::string, std::string> take_text_arg(const CommandMessage& message,
                                                      std::string_view key);

// An argument of any JSON value, null included; only an absent key is an error. The value stays
// in the message: copying a deeply nested value would recurse without bound.
std::expected<const Json*, std::string> take_json_arg(const CommandMessage& message,
                                                      std::string_view key);

}  // namespace rw::bridge
