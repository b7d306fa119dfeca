#pragma once

// JSON values from outside: parsed and copied without recursion, so that any nesting depth is
// safe, and with every number kept as the integer or real the text wrote.

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace rw::platform {

// Like nlohmann's parse, except that "-0" becomes the real -0.0 (nlohmann would make it the
// integer 0, which a hand-built 0 cannot be told apart from). The error is the parser's message.
std::expected<nlohmann::ordered_json, std::string> parse_json_text(std::string_view text);

// A deep copy that uses the heap instead of the call stack for nesting.
nlohmann::ordered_json copy_json(const nlohmann::ordered_json& source);

}  // namespace rw::platform
