/*
 * Owns the windows by label, the asset server, the shared WebKit context and the updater. build
 * must succeed before run. It sets the web-process environment and GTK, starts the asset server on
 * the work folder, creates the context and main window, runs the setup hook, then makes the
 * updater. handle_page_message sends service commands to the page services and others to the
 * command handler, each with a PageResponder that later settles the call through settle_call.
 * Events are serialized and posted to the main thread, and the loop ends when forget_window
 * removes the last window.
 */
#include "shell/shell_app.hpp"

#include <gtk/gtk.h>

#include "assets/asset_server.hpp"
#include "bridge/page_message.hpp"
#include "log/log.hpp"
#include "net/vendor_url.hpp"
#include "platform/app_paths.hpp"
#include "platform/this_process.hpp"
#include "shell/app_window.hpp"
#include "shell/ipc_script.hpp"
#include "shell/main_thread.hpp"
#include "shell/page_responder.hpp"
#include "shell/services/page_services.hpp"
#include "shell/web_context.hpp"
#include "shell/web_process_heap.hpp"
#include "updater/updater.hpp"

namespace rw::shell {

ShellApp::ShellApp(const AppConfig& config, CommandHandler commands, bool automation,
                   std::vector<std::string> arguments)
    : config_(config),
      commands_(commands),
      automation_(automation),
      arguments_(std::move(arguments)) {}

ShellApp::~ShellApp() {
  // Windows are destroyed before the context they were created with is released.
  windows_.clear();
  if (context_ != nullptr) g_object_unref(context_);
}

std::expected<void, std::string> ShellApp::build(SetupHook setup) {
  // Runs before gtk_init_check, so the variables are in the environment before GTK starts threads
  // or any web process is spawned.
  configure_web_process_heap();
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::unexpected(std::string("cannot open the display"));
  }
  // The std::string temporaries live until the end of the full expression, so c_str stays valid
  // for the call.
  g_set_prgname(std::string(config_.product_name).c_str());
  g_set_application_name(std::string(config_.main_window.title).c_str());
  auto work = work_dir();
  if (!work) return std::unexpected(work.error());
  auto assets = assets::AssetServer::start(*work);
  if (!assets) return std::unexpected(assets.error());
  assets_ = std::move(*assets);
  // The lambda captures this and is used only when an automation session asks for a view. It gives
  // the main window's view, or null once that window is gone.
  context_ = create_web_context(*work + "/webview", automation_, [this]() -> WebKitWebView* {
    AppWindow* main = window(config_.main_window.label);
    return main ? main->web_view() : nullptr;
  });

  // The main window needs assets_ and context_, so it comes after both, and the setup hook can
  // then find it.
  if (auto created = create_window(config_.main_window); !created) return created;
  if (auto ready = setup(*this); !ready) return ready;

  updater_ = std::make_unique<updater::Updater>(updater::UpdaterSettings{
      .manifest_url = net::vendor_url(config_.vendor_base_url, config_.updater.endpoint_path),
      .current_version = std::string(config_.version),
      .public_key = std::string(config_.updater.public_key),
      .platform = std::string(config_.updater.platform),
      .executable = platform::executable_path(),
      .arguments = arguments_,
  });
  return {};
}

std::expected<void, std::string> ShellApp::create_window(const WindowConfig& config) {
  auto window =
      AppWindow::create(*this, config, context_, ipc_script(assets_->base_url(), automation_));
  if (!window) return std::unexpected(window.error());
  // emplace does not replace: if the label already exists, the new window is discarded and the
  // existing one kept.
  windows_.emplace(std::string(config.label), std::move(*window));
  return {};
}

void ShellApp::run() {
  // With no windows, no forget_window call could ever quit the loop, so run returns at once.
  if (windows_.empty()) return;
  // running_ lets forget_window call gtk_main_quit only while gtk_main is active.
  running_ = true;
  gtk_main();
  running_ = false;
}

std::expected<std::string, std::string> ShellApp::work_dir() const {
  return platform::work_dir(config_.identifier);
}

void ShellApp::emit_to_all(std::string_view event, const bridge::Json& payload) {
  // The payload is dumped to text on the caller's thread, with invalid UTF-8 replaced rather than
  // throwing. The weak pointer makes the posted task do nothing if the app has been destroyed
  // meanwhile.
  run_on_main_thread(
      [self = weak_from_this(), event = std::string(event),
       payload = payload.dump(-1, ' ', false, bridge::Json::error_handler_t::replace)] {
        if (auto app = self.lock()) app->deliver_to_all(event, payload);
      });
}

bool ShellApp::has_window(std::string_view label) {
  return window(label) != nullptr;
}

std::expected<void, std::string> ShellApp::run_script(std::string_view label,
                                                      std::string_view script) {
  AppWindow* target = window(label);
  if (target == nullptr) return std::unexpected("no window labelled " + std::string(label));
  target->run_script(std::string(script));
  return {};
}

AppWindow* ShellApp::window(std::string_view label) {
  const auto found = windows_.find(label);
  // The std::less<> comparator lets a string_view be looked up without building a std::string.
  return found == windows_.end() ? nullptr : found->second.get();
}

std::vector<std::string> ShellApp::window_labels() const {
  std::vector<std::string> labels;
  for (const auto& [label, window] : windows_) labels.push_back(label);
  return labels;
}

void ShellApp::handle_page_message(std::string_view label, uint64_t page, std::string_view text) {
  auto message = bridge::parse_page_message(text);
  if (!message) {
    RW_LOG_WARN("{}", message.error());
    return;
  }
  // Tested here because the command is moved out of message in the next statement.
  const bool service = message->command.starts_with(bridge::kServicePrefix);
  bridge::CommandMessage call{
      std::move(message->command), std::move(message->args), std::string(label), shared_from_this(),
      std::make_shared<PageResponder>(weak_from_this(), std::string(label), page, message->id)};
  if (service) return call_page_service(std::move(call), shared_from_this());
  commands_(std::move(call));
}

void ShellApp::settle_call(std::string_view label, uint64_t page, uint64_t id, bool ok,
                           std::string_view value_json) {
  // An answer for a window that has since closed is dropped.
  if (AppWindow* target = window(label)) target->answer_call(page, id, ok, value_json);
}

void ShellApp::deliver_to_all(std::string_view event, std::string_view payload_json) {
  for (auto& [label, window] : windows_) window->deliver_event(event, payload_json);
}

void ShellApp::forget_window(std::string_view label) {
  const auto found = windows_.find(label);
  if (found == windows_.end()) return;
  windows_.erase(found);
  // Quitting after the last removal is what makes run return.
  if (windows_.empty() && running_) gtk_main_quit();
}

}  // namespace rw::shell
