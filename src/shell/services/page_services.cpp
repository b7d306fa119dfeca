/*
 * Registers the page's shell services in one table and hands each command message to the bridge
 * dispatcher. Each entry pairs a `shell:` name with the thread it runs on and a handler taking a
 * `ServiceCall`. The file and path services come from the bridge layer and are wrapped by
 * `core_service`. `http_fetch` and the updater's check and install run on a worker; every other
 * service runs on the main thread.
 */
#include "shell/services/page_services.hpp"

#include "bridge/page_file_services.hpp"
#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"

namespace rw::shell {

namespace {

using bridge::RunsOn;

// A page service of the core, which sees the shell only as the bridge's application.
template <void (*Handler)(const bridge::PageCall&)>
void core_service(const ServiceCall& call) {
  // `Handler` is a template argument, so each wrapper is its own plain function and can sit in the
  // constexpr table.
  Handler({call.message, call.app, call.answer});
}

constexpr bridge::Command<ShellApp> kServices[] = {
    {"shell:fs_read_dir", RunsOn::kMainThread, core_service<bridge::fs_read_dir>},
    {"shell:fs_copy_file", RunsOn::kMainThread, core_service<bridge::fs_copy_file>},
    {"shell:fs_remove", RunsOn::kMainThread, core_service<bridge::fs_remove>},
    {"shell:fs_exists", RunsOn::kMainThread, core_service<bridge::fs_exists>},
    {"shell:path_app_data_dir", RunsOn::kMainThread, core_service<bridge::path_app_data_dir>},
    {"shell:path_join", RunsOn::kMainThread, core_service<bridge::path_join>},
    {"shell:path_basename", RunsOn::kMainThread, core_service<bridge::path_basename>},
    {"shell:dialog_open", RunsOn::kMainThread, dialog_open},
    {"shell:dialog_ask", RunsOn::kMainThread, dialog_ask},
    {"shell:dialog_message", RunsOn::kMainThread, dialog_message},
    {"shell:event_emit", RunsOn::kMainThread, event_emit},
    {"shell:window_minimize", RunsOn::kMainThread, window_minimize},
    {"shell:window_toggle_maximize", RunsOn::kMainThread, window_toggle_maximize},
    {"shell:window_close", RunsOn::kMainThread, window_close},
    {"shell:window_list", RunsOn::kMainThread, window_list},
    {"shell:window_start_dragging", RunsOn::kMainThread, window_start_dragging},
    {"shell:window_intercept_close", RunsOn::kMainThread, window_intercept_close},
    {"shell:app_version", RunsOn::kMainThread, app_version},
    {"shell:os_type", RunsOn::kMainThread, os_type},
    {"shell:os_arch", RunsOn::kMainThread, os_arch},
    {"shell:http_fetch", RunsOn::kWorker, http_fetch},
    {"shell:vendor_base_url", RunsOn::kMainThread, vendor_base_url},
    {"shell:updater_check", RunsOn::kWorker, updater_check},
    {"shell:updater_install", RunsOn::kWorker, updater_install},
    {"shell:updater_relaunch", RunsOn::kMainThread, updater_relaunch},
};

}  // namespace

// The message and the owning pointer to the app are moved into the dispatcher, which looks up the
// name in `kServices`. `kObject` selects object-shaped arguments for every service.
void call_page_service(bridge::CommandMessage message, std::shared_ptr<ShellApp> app) {
  // Services run inside GTK callbacks: the dispatcher answers a throw with an error.
  bridge::dispatch<ShellApp>(kServices, std::move(message), std::move(app),
                             bridge::ArgsForm::kObject);
}

}  // namespace rw::shell
