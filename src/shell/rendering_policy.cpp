/*
 * Picks WebKit's hardware acceleration policy for this machine. The result is ALWAYS only when a
 * DRI render node exists and `LIBGL_ALWAYS_SOFTWARE` holds none of the true values; otherwise it
 * is NEVER. `acceleration_policy` takes its inputs as arguments so it can be tested alone.
 * `acceleration_policy_here` gathers those inputs from `/dev/dri` and the environment.
 */
#include "shell/rendering_policy.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace rw::shell {

namespace {

// Any error opening or advancing `/dev/dri` (missing, no permission) ends the scan and counts as
// no render node.
bool has_dri_render_node() {
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/dev/dri", error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

WebKitHardwareAccelerationPolicy acceleration_policy(bool has_render_node,
                                                     std::string_view libgl_always_software) {
  // The values Mesa reads as true.
  const bool software = libgl_always_software == "1" || libgl_always_software == "true" ||
                        libgl_always_software == "yes" || libgl_always_software == "y";
  // Matching is exact and case-sensitive. Example: a render node with `""` or `"0"` gives ALWAYS,
  // with `"yes"` gives NEVER, and with `"TRUE"` gives ALWAYS.
  return has_render_node && !software ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                      : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
}

WebKitHardwareAccelerationPolicy acceleration_policy_here() {
  const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  return acceleration_policy(has_dri_render_node(), software ? software : "");
}

}  // namespace rw::shell
