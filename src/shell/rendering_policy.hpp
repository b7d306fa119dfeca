#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace rw::shell {

// How the page is drawn: composited through OpenGL, or painted on the processor. Without a GPU
// render node, or with Mesa told to render in software, OpenGL is llvmpipe: it costs the web
// process more memory and time than painting on the processor, and buys nothing for a page of
// controls and still thumbnails. `has_render_node`: /dev/dri holds a render node;
// `libgl_always_software`: the value of LIBGL_ALWAYS_SOFTWARE ("" when unset).
WebKitHardwareAccelerationPolicy acceleration_policy(bool has_render_node,
                                                     std::string_view libgl_always_software);

// The policy for this machine: reads /dev/dri and LIBGL_ALWAYS_SOFTWARE.
WebKitHardwareAccelerationPolicy acceleration_policy_here();

}  // namespace rw::shell
