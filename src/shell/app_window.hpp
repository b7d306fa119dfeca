#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_config.hpp"
#include "shell/reload_limit.hpp"

namespace rw::shell {

class ShellApp;

// Where the page is served from; navigation anywhere else is refused.
inline constexpr std::string_view kPageScheme = "reelwright";
inline constexpr std::string_view kPageOrigin = "reelwright://localhost";

// One frameless window and its web view. When the web process ends the page is loaded again,
// up to a limit; past it the window shows a notice and can only be closed.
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
  // Settles call `id` of page `page`; dropped once that page is gone, since its call ids mean
  // nothing to the page shown now.
  void answer_call(uint64_t page, uint64_t id, bool ok, std::string_view value_json);

  void minimize();
  void toggle_maximize();
  // Closes the window at once (a close request from the system goes through the page instead,
  // once the page shown now asked for that).
  void close();
  void intercept_close() { intercept_close_ = true; }
  // Starts a window move from the last pointer press in the web view.
  void start_dragging();

 private:
  enum class PageState {
    kLoading,  // no document yet: scripts are held for the next one
    kShown,    // the page is there
    kGivenUp,  // the page ended too often; the notice is shown and scripts are dropped
  };

  AppWindow(ShellApp& app, std::string label, std::string entry_uri)
      : app_(app), label_(std::move(label)), entry_uri_(std::move(entry_uri)) {}
  void connect_signals();
  gboolean on_decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  void on_load_changed(WebKitLoadEvent event);
  void on_script_message(WebKitJavascriptResult* result);
  void on_web_process_ended(WebKitWebProcessTerminationReason reason);
  gboolean on_button_press(const GdkEventButton& event);
  gboolean on_pointer_motion(const GdkEventMotion& event);
  // The border band under the pointer at (x_root, y_root) while the window can be resized.
  std::optional<GdkWindowEdge> resize_edge_at(double x_root, double y_root) const;
  void show_resize_cursor(std::optional<GdkWindowEdge> edge);

  ShellApp& app_;
  std::string label_;
  std::string entry_uri_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  PageState page_state_ = PageState::kLoading;
  uint64_t page_ = 0;  // counts the documents committed
  std::vector<std::string> held_scripts_;
  bool intercept_close_ = false;
  ReloadLimit reloads_{3, std::chrono::minutes(1)};
  std::vector<std::string> dragged_paths_;
  std::optional<GdkWindowEdge> cursor_edge_;
  GdkCursor* resize_cursor_ = nullptr;
  struct Press {
    guint button = 0;
    gint root_x = 0;
    gint root_y = 0;
    guint32 time = 0;
  } last_press_;
};

}  // namespace rw::shell
