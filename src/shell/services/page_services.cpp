#include "shell/services/page_services.hpp"

#include <algorithm>
#include <thread>
#include <utility>

#include "bridge/command_args.hpp"
#include "bridge/command_failure.hpp"
#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"

namespace rw::shell {

namespace {

using Service = void (*)(ServiceCall&);

constexpr std::pair<std::string_view, Service> kServices[] = {
    {"shell:fs_read_dir", fs_read_dir},
    {"shell:fs_copy_file", fs_copy_file},
    {"shell:fs_remove", fs_remove},
    {"shell:fs_exists", fs_exists},
    {"shell:path_app_data_dir", path_app_data_dir},
    {"shell:path_join", path_join},
    {"shell:path_basename", path_basename},
    {"shell:dialog_open", dialog_open},
    {"shell:dialog_ask", dialog_ask},
    {"shell:dialog_message", dialog_message},
    {"shell:event_emit", event_emit},
    {"shell:window_minimize", window_minimize},
    {"shell:window_toggle_maximize", window_toggle_maximize},
    {"shell:window_close", window_close},
    {"shell:window_list", window_list},
    {"shell:window_start_dragging", window_start_dragging},
    {"shell:window_intercept_close", window_intercept_close},
    {"shell:app_version", app_version},
    {"shell:os_type", os_type},
    {"shell:os_arch", os_arch},
    {"shell:http_fetch", http_fetch},
    {"shell:vendor_base_url", vendor_base_url},
    {"shell:updater_check", updater_check},
    {"shell:updater_install", updater_install},
    {"shell:updater_relaunch", updater_relaunch},
};

void settle(bridge::Responder& responder, std::expected<bridge::Json, std::string> result) {
  if (result) {
    responder.resolve(std::move(*result));
  } else {
    responder.reject(std::move(result.error()));
  }
}

}  // namespace

void answer(ServiceCall& call, std::expected<bridge::Json, std::string> result) {
  settle(*call.responder, std::move(result));
}

std::expected<std::string, std::string> resolve_page_path(const ShellApp& app,
                                                          const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  auto base = app.work_dir();
  if (!base) return base;
  return *base + "/" + path;
}

void answer_in_background(ServiceCall& call,
                          std::function<std::expected<bridge::Json, std::string>()> work) {
  std::thread([service = call.service, responder = call.responder, work = std::move(work)] {
    try {
      settle(*responder, work());
    } catch (...) {
      responder->reject(bridge::failure_text(service));
    }
  }).detach();
}

void call_page_service(std::string_view name, ServiceCall call) {
  const auto found =
      std::ranges::find(kServices, name, &std::pair<std::string_view, Service>::first);
  if (found == std::end(kServices)) {
    call.responder->reject("command " + std::string(name) + " not found");
    return;
  }
  call.service = found->first;
  if (!call.args.is_object()) {
    call.responder->reject(bridge::args_not_an_object_error(call.service, call.args));
    return;
  }
  // Services run inside GTK callbacks, which must never see an exception.
  try {
    found->second(call);
  } catch (...) {
    call.responder->reject(bridge::failure_text(call.service));
  }
}

}  // namespace rw::shell
