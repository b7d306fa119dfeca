#include <sys/utsname.h>

#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"

namespace rw::shell {

void app_version(ServiceCall& call) {
  call.responder->resolve(std::string(call.app.config().version));
}

void os_type(ServiceCall& call) {
  utsname names{};
  uname(&names);
  call.responder->resolve(std::string(names.sysname));
}

void os_arch(ServiceCall& call) {
  utsname names{};
  uname(&names);
  call.responder->resolve(std::string(names.machine));
}

}  // namespace rw::shell
