// Window and event services; `label` names another window, else the calling one is meant.

#include "shell/app_window.hpp"
#include "shell/services/service_args.hpp"
#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"

namespace rw::shell {

namespace {

// Shared body of the window services. It picks the window named by the optional label argument,
// defaulting to the calling window. It rejects an argument error or an unknown label, and
// otherwise resolves with null before running action.
void with_window(ServiceCall& call, void (*action)(AppWindow&)) {
  ServiceArgs args(call.args);
  const std::string label = args.optional_text("label", call.window_label);
  if (args.error()) {
    call.responder->reject(*args.error());
    return;
  }
  AppWindow* window = call.app.window(label);
  if (window == nullptr) {
    call.responder->reject("no window labelled " + label);
    return;
  }
  // Answer first: closing the calling window takes its page with it.
  call.responder->resolve(nullptr);
  // The page has already been answered with success, so nothing that action does is reported back.
  action(*window);
}

}  // namespace

void window_minimize(ServiceCall& call) {
  with_window(call, [](AppWindow& window) { window.minimize(); });
}

void window_toggle_maximize(ServiceCall& call) {
  with_window(call, [](AppWindow& window) { window.toggle_maximize(); });
}

void window_close(ServiceCall& call) {
  with_window(call, [](AppWindow& window) { window.close(); });
}

void window_start_dragging(ServiceCall& call) {
  with_window(call, [](AppWindow& window) { window.start_dragging(); });
}

void window_intercept_close(ServiceCall& call) {
  with_window(call, [](AppWindow& window) { window.intercept_close(); });
}

void window_list(ServiceCall& call) {
  // The labels of all current windows, in the map's sorted order.
  call.responder->resolve(call.app.window_labels());
}

void event_emit(ServiceCall& call) {
  ServiceArgs args(call.args);
  const std::string event = args.text("event");
  // The payload may be any JSON value, and null when absent. It is read before the single error
  // check, so only a bad event name rejects the call.
  const bridge::Json& payload = args.optional_value("payload");
  if (args.error()) {
    call.responder->reject(*args.error());
    return;
  }
  // Delivery is posted to the main thread, so this call resolves before the windows receive the
  // event.
  call.app.emit_to_all(event, payload);
  call.responder->resolve(nullptr);
}

}  // namespace rw::shell
