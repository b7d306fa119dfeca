/*
 * Tests resize_edge, which maps a pointer position inside a window to the edge or corner to
 * resize, and resize_cursor_name, which names the cursor for each edge.
 */
#include "shell/resize_edge.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace rw::shell {
namespace {

TEST(ResizeEdge, BandsAlongTheBorderAndCorners) {
  struct Case {
    double x, y;
    std::optional<GdkWindowEdge> edge;
  };
  // A 1024 by 768 window with the 6-pixel band.
  const Case cases[] = {
      {512, 384, std::nullopt},
      {6, 384, std::nullopt},
      {1017, 384, std::nullopt},
      {512, 6, std::nullopt},
      {512, 761, std::nullopt},
      {0, 384, GDK_WINDOW_EDGE_WEST},
      {5.9, 384, GDK_WINDOW_EDGE_WEST},
      {1023, 384, GDK_WINDOW_EDGE_EAST},
      {1018, 384, GDK_WINDOW_EDGE_EAST},
      {512, 0, GDK_WINDOW_EDGE_NORTH},
      {512, 767, GDK_WINDOW_EDGE_SOUTH},
      {2, 3, GDK_WINDOW_EDGE_NORTH_WEST},
      {1020, 1, GDK_WINDOW_EDGE_NORTH_EAST},
      {0, 767, GDK_WINDOW_EDGE_SOUTH_WEST},
      {1023, 762, GDK_WINDOW_EDGE_SOUTH_EAST},
      {6, 3, GDK_WINDOW_EDGE_NORTH},
      {1018, 300, GDK_WINDOW_EDGE_EAST},
      {-1, 384, std::nullopt},
      {1024, 384, std::nullopt},
      {512, 768, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resize_edge(c.x, c.y, 1024, 768), c.edge) << c.x << "," << c.y;
  }
}

TEST(ResizeEdge, EveryEdgeHasItsOwnCursor) {
  const GdkWindowEdge edges[] = {GDK_WINDOW_EDGE_NORTH_WEST, GDK_WINDOW_EDGE_NORTH,
                                 GDK_WINDOW_EDGE_NORTH_EAST, GDK_WINDOW_EDGE_WEST,
                                 GDK_WINDOW_EDGE_EAST,       GDK_WINDOW_EDGE_SOUTH_WEST,
                                 GDK_WINDOW_EDGE_SOUTH,      GDK_WINDOW_EDGE_SOUTH_EAST};
  EXPECT_STREQ(resize_cursor_name(GDK_WINDOW_EDGE_EAST), "e-resize");
  EXPECT_STREQ(resize_cursor_name(GDK_WINDOW_EDGE_SOUTH_WEST), "sw-resize");
  std::set<std::string> names;
  for (const GdkWindowEdge edge : edges) names.insert(resize_cursor_name(edge));
  // All eight names must differ, so no two edges share a cursor.
  EXPECT_EQ(names.size(), std::size(edges));
}

}  // namespace
}  // namespace rw::shell
