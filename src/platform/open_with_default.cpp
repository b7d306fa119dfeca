/*
 * Turns a local path into a file URI through GIO and asks GIO to launch the default application
 * for it, returning GIO's message on failure.
 */
#include "platform/open_with_default.hpp"

#include <gio/gio.h>

namespace rw::platform {

std::expected<void, std::string> open_with_default(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  g_object_unref(file);
  GError* error = nullptr;
  const gboolean launched = g_app_info_launch_default_for_uri(uri, nullptr, &error);
  g_free(uri);
  if (launched) return {};
  std::string message = error ? error->message : "no default handler";
  if (error) g_error_free(error);
  return std::unexpected(std::move(message));
}

}  // namespace rw::platform
