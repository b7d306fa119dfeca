#pragma once

#include <gdk/gdk.h>

#include <optional>

namespace rw::shell {

// Width of the band along the window's border that resizes the frameless window, logical pixels.
inline constexpr int kResizeBorder = 6;

// The edge or corner whose band the point (x, y) lies in, for a window of `width` by `height`;
// coordinates are relative to the window's top-left corner.
std::optional<GdkWindowEdge> resize_edge(double x, double y, int width, int height,
                                         int border = kResizeBorder);

// The name of the pointer shape that shows resizing from `edge`.
const char* resize_cursor_name(GdkWindowEdge edge);

}  // namespace rw::shell
