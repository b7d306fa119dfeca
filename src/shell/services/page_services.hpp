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
};

// Answers `call` with the service `name` ("shell:..."), or with "command <name> not found".
void call_page_service(std::string_view name, ServiceCall call);

}  // namespace rw::shell
