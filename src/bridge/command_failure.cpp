/*
 * Builds the error text for a command that threw from the exception being handled, adding what()
 * when it is a std::exception.
 */
#include "bridge/command_failure.hpp"

#include <exception>

namespace rw::bridge {

std::string failure_text(std::string_view command) {
  const std::string prefix = "command " + std::string(command) + " failed";
  try {
    throw;
  } catch (const std::exception& failure) {
    return prefix + ": " + failure.what();
  } catch (...) {
    return prefix;
  }
}

}  // namespace rw::bridge
