/*
 * Page services that answer at once: the configured app version, and the operating system and
 * machine names from the platform layer.
 */
#include "platform/system_info.hpp"
#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"

namespace rw::shell {

void app_version(const ServiceCall& call) {
  call.answer->resolve(std::string(call.app.config().version));
}

void os_type(const ServiceCall& call) {
  call.answer->resolve(platform::os_name());
}

void os_arch(const ServiceCall& call) {
  call.answer->resolve(platform::machine_name());
}

}  // namespace rw::shell
