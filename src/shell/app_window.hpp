#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app_config.hpp"

namespace rw::shell {

class ShellApp;

// Where the page is served from; navigation anywhere else is refused.
inline constexpr std::string_view kPageScheme = "reelwright";
inline constexpr std::string_view kPageOrigin = "reelwright://localhost";

// One frameless window and its web view.
class AppWindow {
 public:
  static std::expected<std::unique_ptr<AppWindow>, std::string> create(
      ShellApp& app, const WindowConfig& config, WebKitWebContext* context,
      const std::string& transport_script);
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  const std::string& label() const { return label_; }
  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* web_view() const { return view_; }

  // Runs `script` in the page; held back until the page's document exists.
  void run_script(std::string script);
  void deliver_event(std::string_view event, std::string_view payload_json);

  void minimize();
  void toggle_maximize();
  // Closes the window at once (a close request from the system goes through the page instead,
  // once it asked for that).
  void close();
  void intercept_close() { intercept_close_ = true; }
  // Starts a window move from the last pointer press in the web view.
  void start_dragging();

 private:
  AppWindow(ShellApp& app, std::string label) : app_(app), label_(std::move(label)) {}
  void connect_signals();
  void on_load_changed(WebKitLoadEvent event);
  void on_script_message(WebKitJavascriptResult* result);

  ShellApp& app_;
  std::string label_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  bool page_committed_ = false;
  std::vector<std::string> held_scripts_;
  bool intercept_close_ = false;
  std::vector<std::string> dragged_paths_;
  struct Press {
    guint button = 0;
    gint root_x = 0;
    gint root_y = 0;
    guint32 time = 0;
  } last_press_;
};

}  // namespace rw::shell
