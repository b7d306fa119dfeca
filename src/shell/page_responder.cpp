/*
 * Carries the answer to one page call back to its page. `resolve` and `reject` both turn their
 * value into JSON text, with an error becoming a JSON string. They post it to the main thread,
 * where `ShellApp::settle_call` delivers it to the window and page fixed at construction.
 */
#include "shell/page_responder.hpp"

#include "shell/main_thread.hpp"
#include "shell/shell_app.hpp"

namespace rw::shell {

namespace {

std::string to_json_text(const bridge::Json& value) {
  return value.dump(-1, ' ', false, bridge::Json::error_handler_t::replace);
}

}  // namespace

PageResponder::PageResponder(std::weak_ptr<ShellApp> app, std::string window_label, uint64_t page,
                             uint64_t call_id)
    : app_(std::move(app)),
      window_label_(std::move(window_label)),
      page_(page),
      call_id_(call_id) {}

void PageResponder::resolve(bridge::Json value) {
  settle(true, to_json_text(value));
}

void PageResponder::reject(std::string error) {
  settle(false, to_json_text(error));
}

// The task captures copies of every field, so it does not need this responder to outlive it. If
// the `ShellApp` is gone when the task runs, the answer is dropped.
void PageResponder::settle(bool ok, std::string value_json) {
  run_on_main_thread([app = app_, label = window_label_, page = page_, id = call_id_, ok,
                      value = std::move(value_json)] {
    if (auto shell = app.lock()) shell->settle_call(label, page, id, ok, value);
  });
}

}  // namespace rw::shell
