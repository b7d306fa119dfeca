#pragma once

// The desktop shell: windows with their web views, page messages, page events and the services
// the page reaches through the shell.

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app_config.hpp"
#include "bridge/application.hpp"
#include "setup_app.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace rw::assets {
class AssetServer;
}
namespace rw::updater {
class Updater;
}

namespace rw::shell {

class AppWindow;

using CommandHandler = void (*)(bridge::CommandMessage);
using SetupHook = std::expected<void, std::string> (*)(SetupShell&);

class ShellApp final : public bridge::Application,
                       public SetupShell,
                       public std::enable_shared_from_this<ShellApp> {
 public:
  // `arguments` are this start's command-line arguments, given again to a relaunch.
  ShellApp(const AppConfig& config, CommandHandler commands, bool automation,
           std::vector<std::string> arguments);
  ~ShellApp() override;

  // Creates the web context and the window `main`, runs `setup`, then starts the updater.
  std::expected<void, std::string> build(SetupHook setup);
  // Runs the event loop until the last window has closed.
  void run();

  // bridge::Application
  std::expected<std::string, std::string> work_dir() const override;
  void emit_to_all(std::string_view event, const bridge::Json& payload) override;

  // SetupShell
  std::string_view identifier() const override { return config_.identifier; }
  bool has_window(std::string_view label) override;
  std::expected<void, std::string> run_script(std::string_view label,
                                              std::string_view script) override;

  const AppConfig& config() const { return config_; }
  bool automation() const { return automation_; }
  AppWindow* window(std::string_view label);
  std::vector<std::string> window_labels() const;
  updater::Updater& updater() { return *updater_; }

  // A message posted by page `page` of window `label`.
  void handle_page_message(std::string_view label, uint64_t page, std::string_view text);
  // Settles call `id` of page `page` of window `label`, if that window still shows that page.
  // Main thread only.
  void settle_call(std::string_view label, uint64_t page, uint64_t id, bool ok,
                   std::string_view value_json);
  // Delivers an event (payload as JSON text) to every window. Main thread only.
  void deliver_to_all(std::string_view event, std::string_view payload_json);
  // Ends the event loop once the window is gone.
  void forget_window(std::string_view label);

 private:
  std::expected<void, std::string> create_window(const WindowConfig& window);

  const AppConfig config_;
  CommandHandler commands_;
  bool automation_;
  std::vector<std::string> arguments_;
  std::unique_ptr<assets::AssetServer> assets_;
  WebKitWebContext* context_ = nullptr;
  std::map<std::string, std::unique_ptr<AppWindow>, std::less<>> windows_;
  std::unique_ptr<updater::Updater> updater_;
  bool running_ = false;
};

}  // namespace rw::shell
