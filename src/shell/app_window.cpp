/*
 * Hosts one application window: a GTK toplevel whose only child is a WebKit view that loads the
 * shell's page, with a transport script injected at document start. Page messages go to ShellApp
 * tagged with the window's label and a page number that grows at each committed load. Answers and
 * events come back as scripts through run_script, which holds them while a page loads and drops
 * them once the page is given up. When the web process ends, the page is reloaded until the reload
 * limit refuses, and then a static notice replaces it. The view also serves as the window's resize
 * border, as the place where presses for move drags are recorded, and as the file-drop target.
 */
#include "shell/app_window.hpp"

#include <nlohmann/json.hpp>

#include "log/log.hpp"
#include "shell/embedded_page.hpp"
#include "shell/ipc_script.hpp"
#include "shell/rendering_policy.hpp"
#include "shell/resize_edge.hpp"
#include "shell/shell_app.hpp"

namespace rw::shell {

namespace {

constexpr std::string_view kFileDropEvent = "shell://file-drop";
constexpr std::string_view kCloseRequestedEvent = "shell://close-requested";

// Shown instead of the page once its web process ended too often: plain text, no scripts.
constexpr const char kStoppedNotice[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Reel Wright</title></head>
<body style="font: 16px sans-serif; margin: 3em">
<h1 style="font-size: 20px">Reel Wright stopped working</h1>
<p>The program's page ended several times in a row and is not loaded again.</p>
<p>Close this window (for example with Alt+F4) and start Reel Wright again.</p>
</body></html>)";
// Where the notice is shown: no origin, so the page's messages and services stay out of reach.
constexpr const char kNoticeUri[] = "about:blank";

// Accepts the origin itself or the origin followed by a path: with an origin O, both O and
// O/index.html pass, while O followed by any other character, such as Ox, fails.
bool is_page_uri(const char* uri) {
  if (uri == nullptr) return false;
  const std::string_view text(uri);
  return text.starts_with(kPageOrigin) &&
         (text.size() == kPageOrigin.size() || text[kPageOrigin.size()] == '/');
}

// The return after the switch covers values outside the three listed reasons.
const char* termination_reason(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "out of memory";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "ended by the program";
  }
  return "unknown reason";
}

void set_window_icon(GtkWindow* window) {
  const auto rgba = window_icon_rgba();
  // The pixbuf wraps the 32 by 32 RGBA bytes in place (8 bits per sample, with alpha, 128 bytes
  // per row) and has no destroy function; the unref below drops only this function's reference.
  GdkPixbuf* icon = gdk_pixbuf_new_from_data(const_cast<guchar*>(rgba.data()), GDK_COLORSPACE_RGB,
                                             TRUE, 8, 32, 32, 32 * 4, nullptr, nullptr);
  gtk_window_set_icon(window, icon);
  g_object_unref(icon);
}

}  // namespace

std::expected<std::unique_ptr<AppWindow>, std::string> AppWindow::create(
    ShellApp& app, const WindowConfig& config, WebKitWebContext* context,
    const std::string& transport_script) {
  // Any early return below lets the unique_ptr destroy the half-built window, and the destructor
  // checks each handle for null.
  std::unique_ptr<AppWindow> window(new AppWindow(
      app, std::string(config.label), std::string(kPageOrigin) + std::string(config.entry_page)));

  window->window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  if (window->window_ == nullptr) return std::unexpected(std::string("cannot create the window"));
  // GTK owns a new toplevel instead of leaving it floating, so this adds the reference that the
  // destructor or the destroy handler later releases.
  g_object_ref_sink(window->window_);
  gtk_window_set_title(window->window_, std::string(config.title).c_str());
  gtk_window_set_default_size(window->window_, config.width, config.height);
  gtk_window_set_decorated(window->window_, config.decorations);
  gtk_window_set_resizable(window->window_, config.resizable);
  set_window_icon(window->window_);

  window->content_ = webkit_user_content_manager_new();
  // The script is injected into the top frame at document start, so the transport exists before
  // the page's own scripts run, on every load including reloads.
  WebKitUserScript* transport =
      webkit_user_script_new(transport_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(window->content_, transport);
  webkit_user_script_unref(transport);
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, acceleration_policy_here());
  window->view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                               "user-content-manager", window->content_, "settings",
                                               settings, "is-controlled-by-automation",
                                               app.automation() ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  if (window->view_ == nullptr) return std::unexpected(std::string("cannot create the web view"));
  g_object_ref_sink(window->view_);
  gtk_container_add(GTK_CONTAINER(window->window_), GTK_WIDGET(window->view_));

  // Signals are connected before the message handler is registered and before the first load, so
  // no message or load event of the first page is missed.
  window->connect_signals();
  if (!webkit_user_content_manager_register_script_message_handler(
          window->content_, std::string(kMessageHandlerName).c_str())) {
    return std::unexpected(std::string("cannot register the page message handler"));
  }
  if (!config.file_drop) gtk_drag_dest_unset(GTK_WIDGET(window->view_));

  webkit_web_view_load_uri(window->view_, window->entry_uri_.c_str());
  if (config.maximized) gtk_window_maximize(window->window_);
  gtk_widget_show_all(GTK_WIDGET(window->window_));
  gtk_widget_grab_focus(GTK_WIDGET(window->view_));
  return window;
}

AppWindow::~AppWindow() {
  if (window_ != nullptr) {
    // Handlers are disconnected before the destroy, so the destroy handler does not call
    // forget_window while this object is being torn down.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
    g_object_unref(window_);
  }
  if (view_ != nullptr) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_unref(view_);
  }
  if (content_ != nullptr) {
    g_signal_handlers_disconnect_by_data(content_, this);
    g_object_unref(content_);
  }
  g_clear_object(&resize_cursor_);
}

// Only the page's own origin may be shown (and the notice once the page is given up); other
// navigations and new windows are refused.
gboolean AppWindow::on_decide_policy(WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type) {
  // Responses always go ahead; returning FALSE leaves the decision to WebKit's default handling.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool shown = is_page_uri(uri) || (page_state_ == PageState::kGivenUp && uri != nullptr &&
                                          std::string_view(uri) == kNoticeUri);
  // A new-window action falls through and is ignored even for the page's own URI. The notice URI
  // passes only in the given-up state, so a link to about:blank from the live page is refused.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && shown) return FALSE;
  RW_LOG_WARN("navigation refused: {}", uri ? uri : "");
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void AppWindow::connect_signals() {
  const std::string message_signal = "script-message-received::" + std::string(kMessageHandlerName);
  auto on_message = +[](WebKitUserContentManager*, WebKitJavascriptResult* result,
                        AppWindow* self) { self->on_script_message(result); };
  // The detailed signal names the handler. Each lambda's + turns it into a plain function pointer
  // that receives this as user data.
  g_signal_connect(content_, message_signal.c_str(), G_CALLBACK(on_message), this);

  auto on_load =
      +[](WebKitWebView*, WebKitLoadEvent event, AppWindow* self) { self->on_load_changed(event); };
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load), this);
  auto on_policy =
      +[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
          AppWindow* self) -> gboolean { return self->on_decide_policy(decision, type); };
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_policy), this);
  auto on_load_failed =
      +[](WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, AppWindow*) -> gboolean {
    RW_LOG_ERROR("page failed to load {}: {}", uri, error->message);
    // FALSE lets WebKit's default handling of the failure go on; here the failure is only logged.
    return FALSE;
  };
  g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);
  auto on_ended = +[](WebKitWebView*, WebKitWebProcessTerminationReason reason, AppWindow* self) {
    self->on_web_process_ended(reason);
  };
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_ended), this);

  // The view covers the whole window, so the border band for resizing lies on the view too.
  auto on_press = +[](GtkWidget*, GdkEventButton* event, AppWindow* self) -> gboolean {
    return self->on_button_press(*event);
  };
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_press), this);
  auto on_motion = +[](GtkWidget*, GdkEventMotion* event, AppWindow* self) -> gboolean {
    return self->on_pointer_motion(*event);
  };
  g_signal_connect(view_, "motion-notify-event", G_CALLBACK(on_motion), this);

  // GTK delivers the dragged data already while the pointer hovers; the paths are kept and
  // handed to the page only when the user drops.
  auto on_drag_data = +[](GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint,
                          guint, AppWindow* self) {
    gchar** uris = gtk_selection_data_get_uris(data);
    if (uris == nullptr) return;
    // Each delivery replaces the kept list, so the paths are those of the latest hover. URIs that
    // are not local files give no path and are skipped.
    self->dragged_paths_.clear();
    for (gchar** uri = uris; *uri != nullptr; ++uri) {
      if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
        self->dragged_paths_.emplace_back(path);
        g_free(path);
      }
    }
    g_strfreev(uris);
  };
  g_signal_connect(view_, "drag-data-received", G_CALLBACK(on_drag_data), this);
  auto on_drop = +[](GtkWidget*, GdkDragContext*, gint, gint, guint, AppWindow* self) -> gboolean {
    if (!self->dragged_paths_.empty()) {
      // std::exchange empties the list, so a second drop without new data sends nothing; the
      // payload has the form {"paths": [...]}.
      const nlohmann::json payload{{"paths", std::exchange(self->dragged_paths_, {})}};
      self->deliver_event(kFileDropEvent, payload.dump());
    }
    return FALSE;
  };
  g_signal_connect(view_, "drag-drop", G_CALLBACK(on_drop), this);

  auto on_delete = +[](GtkWidget*, GdkEvent*, AppWindow* self) -> gboolean {
    // Without interception, the default handling closes the window. With it, the page receives the
    // request and the window stays open.
    if (!self->intercept_close_) return FALSE;
    self->deliver_event(kCloseRequestedEvent, "null");
    return TRUE;
  };
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  auto on_destroy = +[](GtkWidget*, AppWindow* self) {
    g_signal_handlers_disconnect_by_data(self->window_, self);
    // window_ is cleared so the destructor skips the window that is already destroyed.
    g_object_unref(self->window_);
    self->window_ = nullptr;
    self->app_.forget_window(self->label_);
  };
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
}

void AppWindow::on_load_changed(WebKitLoadEvent event) {
  // Loads of anything other than the page, such as the notice, change neither the page state nor
  // the number.
  if (page_state_ == PageState::kGivenUp || !is_page_uri(webkit_web_view_get_uri(view_))) return;
  if (event == WEBKIT_LOAD_FINISHED) RW_LOG_INFO("page loaded: {}", webkit_web_view_get_uri(view_));
  if (event != WEBKIT_LOAD_COMMITTED) return;
  // Each committed load gets a new number, so calls made by an earlier page are never answered
  // into this one. The scripts held while it loaded run now, in the order they were queued.
  ++page_;
  page_state_ = PageState::kShown;
  for (std::string& script : std::exchange(held_scripts_, {})) run_script(std::move(script));
}

void AppWindow::on_web_process_ended(WebKitWebProcessTerminationReason reason) {
  // No page is there now: until the next one asks again, a close request closes the window, and
  // nothing held or answered for the old page may run in the next one.
  intercept_close_ = false;
  held_scripts_.clear();
  if (page_state_ == PageState::kGivenUp) {
    RW_LOG_ERROR("the web process ended ({})", termination_reason(reason));
    return;
  }
  // From here on, scripts are held for the reloaded page instead of being evaluated with no page.
  page_state_ = PageState::kLoading;
  if (reloads_.allow(ReloadLimit::Clock::now())) {
    RW_LOG_ERROR("the web process ended ({}); loading the page again", termination_reason(reason));
    webkit_web_view_load_uri(view_, entry_uri_.c_str());
    return;
  }
  RW_LOG_ERROR("the web process ended ({}) too often within a minute; showing a notice instead",
               termination_reason(reason));
  // The given-up state is set before the notice loads, so on_decide_policy lets about:blank
  // through.
  page_state_ = PageState::kGivenUp;
  webkit_web_view_load_html(view_, kStoppedNotice, kNoticeUri);
}

gboolean AppWindow::on_button_press(const GdkEventButton& event) {
  // Only a primary single press in the resize band starts a resize and is kept from the page.
  // Double presses and other buttons go on to the page and are recorded.
  if (event.type == GDK_BUTTON_PRESS && event.button == GDK_BUTTON_PRIMARY) {
    if (const auto edge = resize_edge_at(event.x_root, event.y_root)) {
      gtk_window_begin_resize_drag(window_, *edge, static_cast<gint>(event.button),
                                   static_cast<gint>(event.x_root), static_cast<gint>(event.y_root),
                                   event.time);
      return TRUE;
    }
  }
  // The press is recorded because gtk_window_begin_move_drag in start_dragging needs its button,
  // root position and time.
  last_press_ = {event.button, static_cast<gint>(event.x_root), static_cast<gint>(event.y_root),
                 event.time};
  return FALSE;
}

gboolean AppWindow::on_pointer_motion(const GdkEventMotion& event) {
  // With a button held the pointer stays the page's (a selection or a drag in the page).
  constexpr guint kButtons =
      GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK;
  const auto edge =
      (event.state & kButtons) != 0 ? std::nullopt : resize_edge_at(event.x_root, event.y_root);
  show_resize_cursor(edge);
  // Inside the band the page does not see the pointer, so it does not put its own cursor back.
  return edge ? TRUE : FALSE;
}

std::optional<GdkWindowEdge> AppWindow::resize_edge_at(double x_root, double y_root) const {
  GdkWindow* toplevel = gtk_widget_get_window(GTK_WIDGET(window_));
  // There is no band when the window is not realised or not resizable, or when it is maximised or
  // fullscreen.
  if (toplevel == nullptr || !gtk_window_get_resizable(window_)) return std::nullopt;
  constexpr auto kFixedSize = GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN;
  if ((gdk_window_get_state(toplevel) & kFixedSize) != 0) return std::nullopt;
  gint left = 0;
  gint top = 0;
  // Subtracting the window's origin from the root coordinates gives the position inside the
  // window, which resize_edge tests against the window's width and height.
  gdk_window_get_origin(toplevel, &left, &top);
  return resize_edge(x_root - left, y_root - top, gdk_window_get_width(toplevel),
                     gdk_window_get_height(toplevel));
}

void AppWindow::show_resize_cursor(std::optional<GdkWindowEdge> edge) {
  GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(view_));
  // When the pointer is outside the band and no band cursor is set, nothing is touched, so the
  // page keeps its own cursor.
  if (target == nullptr || (!edge && !cursor_edge_)) return;
  // A new cursor object is made only when the edge changes; for the same edge, the cursor is set
  // again only if the page has replaced it.
  if (edge != cursor_edge_) {
    g_clear_object(&resize_cursor_);
    if (edge) {
      resize_cursor_ =
          gdk_cursor_new_from_name(gdk_window_get_display(target), resize_cursor_name(*edge));
    }
    cursor_edge_ = edge;
  } else if (gdk_window_get_cursor(target) == resize_cursor_) {
    return;
  }
  // Leaving the band sets the default; the page sets its own cursor again as the pointer moves.
  gdk_window_set_cursor(target, resize_cursor_);
}

void AppWindow::on_script_message(WebKitJavascriptResult* result) {
  // Only the page served by the shell may talk to the host.
  if (!is_page_uri(webkit_web_view_get_uri(view_))) {
    RW_LOG_WARN("page message refused from {}", webkit_web_view_get_uri(view_));
    return;
  }
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // Only string messages are passed on; any other value is dropped silently.
  if (!jsc_value_is_string(value)) return;
  gchar* text = jsc_value_to_string(value);
  // The page number lets the answer be matched to the page that asked.
  app_.handle_page_message(label_, page_, text);
  g_free(text);
}

void AppWindow::run_script(std::string script) {
  switch (page_state_) {
    case PageState::kLoading:
      // Held scripts wait for the commit in on_load_changed to run them; an end of the web process
      // clears them.
      held_scripts_.push_back(std::move(script));
      return;
    case PageState::kGivenUp:
      return;
    case PageState::kShown:
      webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                          nullptr, nullptr, nullptr, nullptr, nullptr);
      return;
  }
}

void AppWindow::answer_call(uint64_t page, uint64_t id, bool ok, std::string_view value_json) {
  // Answers are dropped, never held: a call from page 3 answered after a reload has committed page
  // 4 is discarded, and so is one answered while a page is loading.
  if (page_state_ != PageState::kShown || page != page_) return;
  run_script(answer_script(id, ok, value_json));
}

void AppWindow::deliver_event(std::string_view event, std::string_view payload_json) {
  // Unlike answers, events go through run_script unfiltered, so an event sent while a page loads
  // is held for the next page.
  run_script(event_script(event, payload_json));
}

void AppWindow::minimize() {
  gtk_window_iconify(window_);
}

void AppWindow::toggle_maximize() {
  if (gtk_window_is_maximized(window_)) {
    gtk_window_unmaximize(window_);
  } else {
    gtk_window_maximize(window_);
  }
}

void AppWindow::close() {
  // Destroying the window fires the destroy handler, which clears window_ and calls forget_window.
  gtk_widget_destroy(GTK_WIDGET(window_));
}

void AppWindow::start_dragging() {
  // A zero button is taken to mean no press was recorded; otherwise the move starts from the last
  // press's position and time.
  if (last_press_.button == 0) return;
  gtk_window_begin_move_drag(window_, static_cast<gint>(last_press_.button), last_press_.root_x,
                             last_press_.root_y, last_press_.time);
}

}  // namespace rw::shell
