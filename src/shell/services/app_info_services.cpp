#include <sys/utsname.h>

#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"

namespace rw::shell {

void app_version(const ServiceCall& call) {
  call.answer->resolve(std::string(call.app.config().version));
}

void os_type(const ServiceCall& call) {
  utsname names{};
  uname(&names);
  call.answer->resolve(std::string(names.sysname));
}

void os_arch(const ServiceCall& call) {
  utsname names{};
  uname(&names);
  call.answer->resolve(std::string(names.machine));
}

}  // namespace rw::shell
