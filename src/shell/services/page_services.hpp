#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bridge/application.hpp"

namespace rw::shell {

class ShellApp;

// One call of a page service, answered through `responder` (now or later).
struct ServiceCall {
  ShellApp& app;
  std::string window_label;
  bridge::Json args;
  std::shared_ptr<bridge::Responder> responder;
  std::string_view service = {};  // the service's name, set by call_page_service
};

// Answers `call` with the service `name` ("shell:..."), or with "command <name> not found".
// Arguments that are not an object, and a service that throws, are answered with an error.
void call_page_service(std::string_view name, ServiceCall call);

}  // namespace rw::shell
