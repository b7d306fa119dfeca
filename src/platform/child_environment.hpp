#pragma once

#include <string>
#include <vector>

namespace rw::platform {

// Sets a variable for every child that spawn_child starts from now on, on top of this process's
// environment. Children get it this way rather than through setenv, which would race with
// getenv on the threads that GTK and WebKit run. Callable from any thread.
void set_child_variable(const std::string& name, const std::string& value);

// Leaves a variable out of the environment of every child that spawn_child starts from now on,
// whatever this process has. Callable from any thread.
void drop_child_variable(const std::string& name);

// This process's environment with the child variables in place, as "NAME=value" texts.
std::vector<std::string> child_environment();

}  // namespace rw::platform
