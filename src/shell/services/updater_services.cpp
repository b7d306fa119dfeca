#include "shell/app_window.hpp"
#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"
#include "updater/updater.hpp"

namespace rw::shell {

// Check and install run on a worker: both wait for the vendor's service.
void updater_check(const ServiceCall& call) {
  auto offer = call.app.updater().check();
  if (!offer) return call.answer->reject(offer.error());
  if (!*offer) return call.answer->resolve(nullptr);
  call.answer->resolve(bridge::Json{
      {"version", (*offer)->version}, {"date", (*offer)->date}, {"body", (*offer)->notes}});
}

void updater_install(const ServiceCall& call) {
  auto installed = call.app.updater().install();
  if (!installed) return call.answer->reject(installed.error());
  call.answer->resolve(nullptr);
}

// Starts the program anew and closes every window, which ends this process.
void updater_relaunch(const ServiceCall& call) {
  if (auto started = call.app.updater().relaunch(); !started) {
    return call.answer->reject(started.error());
  }
  for (const std::string& label : call.app.window_labels()) {
    if (AppWindow* window = call.app.window(label)) window->close();
  }
}

}  // namespace rw::shell
