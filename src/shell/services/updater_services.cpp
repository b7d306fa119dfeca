/*
 * Page services for the updater. Check and install run through answer_in_background, each
 * capturing a shared pointer so the app lives until the work is done. Relaunch runs on the calling
 * thread and then closes every window itself.
 */
#include "shell/app_window.hpp"
#include "shell/main_thread.hpp"
#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"
#include "shell/updater/updater.hpp"

namespace rw::shell {

void updater_check(ServiceCall& call) {
  answer_in_background(
      call, [app = call.app.shared_from_this()]() -> std::expected<bridge::Json, std::string> {
        auto offer = app->updater().check();
        if (!offer) return std::unexpected(std::move(offer.error()));
        // No offer means no update, which is answered with JSON null. Otherwise the offer becomes
        // an object whose notes sit under "body".
        if (!*offer) return nullptr;
        return bridge::Json{
            {"version", (*offer)->version}, {"date", (*offer)->date}, {"body", (*offer)->notes}};
      });
}

void updater_install(ServiceCall& call) {
  answer_in_background(
      call, [app = call.app.shared_from_this()]() -> std::expected<bridge::Json, std::string> {
        if (auto installed = app->updater().install(); !installed) {
          return std::unexpected(std::move(installed.error()));
        }
        return nullptr;
      });
}

// Starts the program anew and closes every window, which ends this process.
void updater_relaunch(ServiceCall& call) {
  // On failure no window is closed and the page gets the error. On success the call is never
  // resolved here.
  if (auto started = call.app.updater().relaunch(); !started) {
    call.responder->reject(started.error());
    return;
  }
  // window_labels returns a copy, so the loop does not walk the window map while windows close.
  // Each label is looked up again and skipped if its window is already gone.
  for (const std::string& label : call.app.window_labels()) {
    if (AppWindow* window = call.app.window(label)) window->close();
  }
}

}  // namespace rw::shell
