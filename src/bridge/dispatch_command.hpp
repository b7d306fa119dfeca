#pragma once

#include "bridge/application.hpp"

namespace rw::bridge {

// The command handler registered with the shell; hands the message to dispatch_command.
void dispatch_command_entry(CommandMessage message);

// Answers the message, or starts a task that will answer it.
void dispatch_command(CommandMessage message);

}  // namespace rw::bridge
