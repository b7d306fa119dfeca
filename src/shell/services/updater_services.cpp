#include <thread>

#include "shell/app_window.hpp"
#include "shell/main_thread.hpp"
#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"
#include "shell/updater/updater.hpp"

namespace rw::shell {

void updater_check(ServiceCall& call) {
  std::thread([app = call.app.shared_from_this(), responder = call.responder] {
    auto offer = app->updater().check();
    if (!offer) {
      responder->reject(offer.error());
    } else if (!*offer) {
      responder->resolve(nullptr);
    } else {
      responder->resolve(bridge::Json{
          {"version", (*offer)->version}, {"date", (*offer)->date}, {"body", (*offer)->notes}});
    }
  }).detach();
}

void updater_install(ServiceCall& call) {
  std::thread([app = call.app.shared_from_this(), responder = call.responder] {
    if (auto installed = app->updater().install(); installed) {
      responder->resolve(nullptr);
    } else {
      responder->reject(installed.error());
    }
  }).detach();
}

// Starts the program anew and closes every window, which ends this process.
void updater_relaunch(ServiceCall& call) {
  if (auto started = call.app.updater().relaunch(); !started) {
    call.responder->reject(started.error());
    return;
  }
  for (const std::string& label : call.app.window_labels()) {
    if (AppWindow* window = call.app.window(label)) window->close();
  }
}

}  // namespace rw::shell
