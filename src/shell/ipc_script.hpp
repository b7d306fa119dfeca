#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rw::shell {

// Name of the script message handler the transport posts to.
inline constexpr std::string_view kMessageHandlerName = "rwIpc";

// The transport injected at document start as `window.__rwIpc`.
std::string ipc_script(std::string_view asset_base_url, bool automation);

// Script that settles call `id` of the page: `value_json` is the answer, or the error text
// written as a JSON string when `ok` is false.
std::string answer_script(uint64_t id, bool ok, std::string_view value_json);

// Script that hands an event to the page's listeners; each gets its own copy of the payload.
std::string event_script(std::string_view event, std::string_view payload_json);

}  // namespace rw::shell
