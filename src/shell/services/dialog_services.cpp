// Dialogs of the page. Each is shown modal to the calling window and answered from its response
// signal, so the main loop keeps running while it is open.

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/command_args.hpp"
#include "bridge/page_file_services.hpp"
#include "shell/any_case_pattern.hpp"
#include "shell/app_window.hpp"
#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"

namespace rw::shell {

namespace {

using Answer = std::shared_ptr<bridge::AnswerOnce>;

// Null when no window carries the call's label; the dialogs are then created with no parent
// window.
GtkWindow* parent_of(const ServiceCall& call) {
  AppWindow* window = call.app.window(call.message.window_label);
  return window ? window->gtk_window() : nullptr;
}

// An empty `name` leaves the filter without a set name; an empty `extensions` list adds a filter
// with no patterns.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// `filters` as the page gives them: [{ name, extensions }], each part optional.
std::optional<std::vector<FileFilter>> read_filters(const bridge::Json& items) {
  // A single badly shaped item turns the whole list into nullopt, so the page gets an error rather
  // than a partial set; a missing or null `name` or `extensions` is accepted. Example:
  // `[{"name":"Video","extensions":["mp4"]},{}]` gives two filters, the second empty, while
  // `[{"extensions":"mp4"}]` gives nullopt.
  std::vector<FileFilter> filters;
  for (const auto& item : items) {
    if (!item.is_object()) return std::nullopt;
    FileFilter filter;
    if (const auto name = item.find("name"); name != item.end() && !name->is_null()) {
      if (!name->is_string()) return std::nullopt;
      filter.name = name->get<std::string>();
    }
    if (const auto list = item.find("extensions"); list != item.end() && !list->is_null()) {
      if (!list->is_array()) return std::nullopt;
      for (const auto& extension : *list) {
        if (!extension.is_string()) return std::nullopt;
        filter.extensions.push_back(extension.get<std::string>());
      }
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const FileFilter& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    if (!filter.name.empty()) gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      // A lone `"*"` is passed unchanged as the pattern; every other extension is turned into a
      // pattern by `any_case_pattern`.
      const std::string pattern = extension == "*" ? "*" : any_case_pattern(extension);
      gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
}

// An existing folder opens the chooser in it; any other path is handed to the chooser as a file
// name to select.
void set_default_path(GtkFileChooser* chooser, const std::string& path) {
  if (path.empty()) return;
  if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
  } else {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  }
}

// Heap-allocated per dialog and owned by the response handler's connection; `connect_response`
// deletes it when that connection goes away.
struct OpenRequest {
  Answer answer;
  bool multiple;
};

// With `multiple`, an accepted choice gives an array of paths; without it, the first path, or null
// if none was chosen. Cancel or close gives null in both modes. The answer is given before the
// dialog is destroyed, because destroying it frees `request`.
void on_open_response(GtkDialog* dialog, gint response, OpenRequest* request) {
  bridge::Json result;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    bridge::Json paths = bridge::Json::array();
    for (GSList* item = files; item != nullptr; item = item->next) {
      // The chooser returns newly allocated strings. Each is copied into the JSON array, then the
      // list and its strings are freed together.
      paths.push_back(static_cast<char*>(item->data));
    }
    g_slist_free_full(files, g_free);
    if (request->multiple) {
      result = std::move(paths);
    } else if (!paths.empty()) {
      result = paths.front();
    }
  }
  request->answer->resolve(std::move(result));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

struct MessageRequest {
  Answer answer;
  bool question;
};

// A question answers `true` only for Yes; No, Escape or closing the window give `false`. A plain
// message answers null for any response.
void on_message_response(GtkDialog* dialog, gint response, MessageRequest* request) {
  request->answer->resolve(request->question ? bridge::Json(response == GTK_RESPONSE_YES)
                                             : bridge::Json());
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// The closure's destroy notify deletes `request` when the handler is disconnected, which happens
// when the dialog is destroyed. This is why each response handler must stop using `request` once
// it destroys the dialog.
template <typename Request>
void connect_response(GtkWidget* dialog, void (*handler)(GtkDialog*, gint, Request*),
                      Request* request) {
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(handler), request,
      [](gpointer data, GClosure*) { delete static_cast<Request*>(data); }, GConnectFlags(0));
}

// Any other kind, such as `"question"`, falls back to info; `show_message` calls this only for a
// non-empty kind.
GtkMessageType message_type(std::string_view kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

// The work area of the monitor the dialog opens on; without one, the window's restored size.
GdkRectangle work_area(GtkWindow* parent) {
  // The monitor is sought in order: the parent's monitor (only once the parent has a GdkWindow),
  // the primary, then the first. With none at all, the area stays 1024×768 at the origin.
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = nullptr;
  if (GdkWindow* window = parent ? gtk_widget_get_window(GTK_WIDGET(parent)) : nullptr) {
    monitor = gdk_display_get_monitor_at_window(display, window);
  }
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle area{0, 0, 1024, 768};
  if (monitor) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

// The share of the work area that a message's text may take at most; the rest is left to the
// title, the margins and the buttons, so that the whole dialog is always on the screen.
constexpr int kTextShareOfWorkArea = 60;  // per cent

// Long texts (FFmpeg's output) give the reason last: show their end whenever the layout changes.
void show_end(GtkAdjustment* adjustment, gpointer) {
  // Sets the largest value the adjustment allows, which is upper minus page size. Example: 1000 px
  // of text in a 400 px view scrolls to 600. This runs on every `changed` signal, so a relayout
  // jumps back to the end.
  gtk_adjustment_set_value(
      adjustment, gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment));
}

// The message as a selectable label that wraps anywhere and scrolls once it is taller than its
// share of `area`.
GtkWidget* scrolled_text(const std::string& message, const GdkRectangle& area) {
  // WORD_CHAR breaks at words but splits a word longer than a line, so an unbroken path or command
  // line cannot widen the dialog. Sixty characters caps the label's natural width.
  GtkWidget* label = gtk_label_new(message.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_widget_set_halign(label, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(label, GTK_ALIGN_START);

  // A label cannot scroll by itself, so it is placed in a viewport inside the scrolled window.
  GtkWidget* viewport = gtk_viewport_new(nullptr, nullptr);
  gtk_viewport_set_shadow_type(GTK_VIEWPORT(viewport), GTK_SHADOW_NONE);
  gtk_container_add(GTK_CONTAINER(viewport), label);

  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  auto* window = GTK_SCROLLED_WINDOW(scrolled);
  gtk_scrolled_window_set_policy(window, GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  // A scroll bar in sight tells that the text goes on above.
  gtk_scrolled_window_set_overlay_scrolling(window, FALSE);
  // Propagating the natural size lets a short message size the dialog to its text. The maxima cap
  // it at 60 % of the work area, beyond which the vertical bar appears. Example: a 1920×1040 area
  // allows at most 1152×624 px of text.
  gtk_scrolled_window_set_propagate_natural_width(window, TRUE);
  gtk_scrolled_window_set_propagate_natural_height(window, TRUE);
  gtk_scrolled_window_set_max_content_width(window, area.width * kTextShareOfWorkArea / 100);
  gtk_scrolled_window_set_max_content_height(window, area.height * kTextShareOfWorkArea / 100);
  gtk_container_add(GTK_CONTAINER(scrolled), viewport);
  g_signal_connect(gtk_scrolled_window_get_vadjustment(window), "changed", G_CALLBACK(show_end),
                   nullptr);
  // The dialog is later shown with `gtk_widget_show`, which does not show this newly added child,
  // so the subtree is shown here.
  gtk_widget_show_all(scrolled);
  return scrolled;
}

// A message dialog whose answer is `true` for Yes (question) or null (message). The dialog's own
// labels give way to the scrolled text.
void show_message(const ServiceCall& call, GtkButtonsType buttons, GtkMessageType default_type,
                  bool question) {
  // All arguments are read first, then checked once: on any argument error, `rejected` answers the
  // call and no dialog is built. `message` is required; `title` and `kind` are optional.
  bridge::CommandArgs args(call.message);
  const std::string message = args.text("message");
  const std::string title = args.optional_text("title");
  const std::string kind = args.optional_text("kind");
  if (args.rejected(*call.answer)) return;
  const GtkMessageType type = kind.empty() ? default_type : message_type(kind);
  GtkWindow* parent = parent_of(call);
  // Built with empty text. Its own labels are hidden below and the scrolled text is packed into
  // the message area, so a long message scrolls instead of outgrowing the screen.
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, buttons, "%s", "");
  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  GList* labels = gtk_container_get_children(GTK_CONTAINER(area));
  for (GList* item = labels; item != nullptr; item = item->next) {
    gtk_widget_hide(GTK_WIDGET(item->data));
  }
  g_list_free(labels);
  gtk_box_pack_start(GTK_BOX(area), scrolled_text(message, work_area(parent)), TRUE, TRUE, 0);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
  if (!title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  // The request shares the call's answer, keeping it alive after `show_message` returns until the
  // user responds.
  connect_response(dialog, on_message_response, new MessageRequest{call.answer, question});
  gtk_widget_show(dialog);
}

}  // namespace

// In folder mode the filters are read and validated but not added to the chooser. An empty title
// becomes "Select Folder" or "Open File".
void dialog_open(const ServiceCall& call) {
  bridge::CommandArgs args(call.message);
  const bool multiple = args.optional_bool("multiple", false);
  const bool directory = args.optional_bool("directory", false);
  const std::string default_path = args.optional_text("defaultPath");
  const std::string title = args.optional_text("title");
  const bridge::Json& filter_items = args.optional_array("filters");
  // The filters' shape is checked only after the common argument check, and is rejected with its
  // own message.
  if (args.rejected(*call.answer)) return;
  const auto filters = read_filters(filter_items);
  if (!filters) {
    return call.answer->reject("argument filters must be an array of { name, extensions } objects");
  }
  const GtkFileChooserAction action =
      directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  // Open maps to ACCEPT and Cancel to CANCEL; `on_open_response` treats only ACCEPT as a choice.
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      title.empty() ? (directory ? "Select Folder" : "Open File") : title.c_str(), parent_of(call),
      action, "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  if (!directory) add_filters(chooser, *filters);
  // An empty `defaultPath`, or one that `resolve_page_path` cannot resolve, leaves the chooser's
  // own starting folder and does not reject the call.
  if (auto path = bridge::resolve_page_path(call.app, default_path);
      path && !default_path.empty()) {
    set_default_path(chooser, *path);
  }
  connect_response(dialog, on_open_response, new OpenRequest{call.answer, multiple});
  gtk_widget_show(dialog);
}

// A Yes/No question answered with a boolean.
void dialog_ask(const ServiceCall& call) {
  show_message(call, GTK_BUTTONS_YES_NO, GTK_MESSAGE_QUESTION, true);
}

// A message with one OK button, answered with null once it is closed.
void dialog_message(const ServiceCall& call) {
  show_message(call, GTK_BUTTONS_OK, GTK_MESSAGE_INFO, false);
}

}  // namespace rw::shell
