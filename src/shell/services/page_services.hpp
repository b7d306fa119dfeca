#pragma once

#include <memory>

#include "bridge/application.hpp"
#include "bridge/command_registry.hpp"

namespace rw::shell {

class ShellApp;

// One call of a page service ("shell:..."), answered through its answer now or later.
using ServiceCall = bridge::Call<ShellApp>;

// Answers the message with the page service it names, or with "command <name> not found".
void call_page_service(bridge::CommandMessage message, std::shared_ptr<ShellApp> app);

}  // namespace rw::shell
