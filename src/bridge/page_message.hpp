#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "bridge/application.hpp"

namespace rw::bridge {

// One call of the page: {"id": <call id>, "cmd": <name>, "args": <object>}.
struct PageMessage {
  uint64_t id = 0;
  std::string command;
  Json args;
};

std::expected<PageMessage, std::string> parse_page_message(std::string_view text);

// Page service names start with this; every other name goes to the bridge.
inline constexpr std::string_view kServicePrefix = "shell:";

}  // namespace rw::bridge
