/*
 * Builds the WebKit context that every window shares. Requests on the page scheme are served from
 * the embedded page files: a found file gets status 200 with its MIME type, anything else an empty
 * 404. The scheme is marked secure and CORS-enabled. With automation on, each session gets an
 * application name, and its create-web-view signal is answered through the given function, which
 * is kept on the heap for as long as the signal connection lasts.
 */
#include "shell/web_context.hpp"

#include "shell/app_window.hpp"
#include "shell/embedded_page.hpp"

namespace rw::shell {

namespace {

constexpr const char* kAutomationName = "reelwright";

void serve_page_file(WebKitURISchemeRequest* request, gpointer) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A request without a path is looked up as "/".
  auto file = find_page_file(embedded_page_files(), path ? path : "/");
  GInputStream* stream;
  gint64 length = 0;
  if (file) {
    // The length is read before the move below, which takes the bytes out of file.
    length = static_cast<gint64>(file->bytes.size());
    // The bytes move into a heap string owned by the GBytes. Its free function deletes the string
    // when the last reference goes, so the data outlives this handler.
    auto* bytes = new std::string(std::move(file->bytes));
    GBytes* data = g_bytes_new_with_free_func(
        bytes->data(), bytes->size(),
        [](gpointer owner) { delete static_cast<std::string*>(owner); }, bytes);
    stream = g_memory_input_stream_new_from_bytes(data);
    // The stream keeps its own reference to data, so ours is released here.
    g_bytes_unref(data);
  } else {
    // For a missing file, an empty stream and a length of 0 go with the 404 below.
    stream = g_memory_input_stream_new();
  }
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
  if (file) {
    const std::string mime(file->mime_type);
    webkit_uri_scheme_response_set_content_type(response, mime.c_str());
    webkit_uri_scheme_response_set_status(response, 200, "OK");
  } else {
    webkit_uri_scheme_response_set_content_type(response, "text/plain");
    webkit_uri_scheme_response_set_status(response, 404, "Not Found");
  }
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

WebKitWebContext* create_web_context(const std::string& profile_dir, bool automation,
                                     std::function<WebKitWebView*()> automation_view) {
  const std::string cache_dir = profile_dir + "/cache";
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", profile_dir.c_str(),
                                      "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  // The context holds the data manager from here on, so the reference from
  // webkit_website_data_manager_new is released.
  g_object_unref(data);

  const std::string scheme(kPageScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_page_file, nullptr,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    // The C callbacks receive only a pointer, so the function is moved onto the heap. The destroy
    // notify passed below deletes it when the outer connection goes away.
    auto* view_source = new std::function<WebKitWebView*()>(std::move(automation_view));
    g_signal_connect_data(
        context, "automation-started",
        G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session,
                       std::function<WebKitWebView*()>* source) {
          WebKitApplicationInfo* info = webkit_application_info_new();
          webkit_application_info_set_name(info, kAutomationName);
          webkit_automation_session_set_application_info(session, info);
          webkit_application_info_unref(info);
          // This connection shares the pointer without a destroy notify of its own, so it depends
          // on the outer connection keeping the function alive.
          g_signal_connect(
              session, "create-web-view",
              G_CALLBACK(+[](WebKitAutomationSession*, std::function<WebKitWebView*()>* source) {
                // The session gets whatever the function gives, which is null when the main window
                // is gone.
                return (*source)();
              }),
              source);
        }),
        view_source,
        [](gpointer data, GClosure*) {
          delete static_cast<std::function<WebKitWebView*()>*>(data);
        },
        GConnectFlags(0));
  }
  return context;
}

}  // namespace rw::shell
