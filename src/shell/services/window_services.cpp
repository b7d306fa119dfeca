// Window and event services; `label` names another window, else the calling one is meant.

#include "bridge/command_args.hpp"
#include "shell/app_window.hpp"
#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"

namespace rw::shell {

namespace {

void with_window(const ServiceCall& call, void (*action)(AppWindow&)) {
  bridge::CommandArgs args(call.message);
  const std::string label = args.optional_text("label", call.message.window_label);
  if (args.rejected(*call.answer)) return;
  AppWindow* window = call.app.window(label);
  if (window == nullptr) return call.answer->reject("no window labelled " + label);
  // Answer first: closing the calling window takes its page with it.
  call.answer->resolve(nullptr);
  action(*window);
}

}  // namespace

void window_minimize(const ServiceCall& call) {
  with_window(call, [](AppWindow& window) { window.minimize(); });
}

void window_toggle_maximize(const ServiceCall& call) {
  with_window(call, [](AppWindow& window) { window.toggle_maximize(); });
}

void window_close(const ServiceCall& call) {
  with_window(call, [](AppWindow& window) { window.close(); });
}

void window_start_dragging(const ServiceCall& call) {
  with_window(call, [](AppWindow& window) { window.start_dragging(); });
}

void window_intercept_close(const ServiceCall& call) {
  with_window(call, [](AppWindow& window) { window.intercept_close(); });
}

void window_list(const ServiceCall& call) {
  call.answer->resolve(call.app.window_labels());
}

void event_emit(const ServiceCall& call) {
  bridge::CommandArgs args(call.message);
  const std::string event = args.text("event");
  if (args.rejected(*call.answer)) return;
  const bridge::Json* payload = args.optional_value("payload");
  call.app.emit_to_all(event, payload == nullptr ? bridge::Json() : *payload);
  call.answer->resolve(nullptr);
}

}  // namespace rw::shell
