#include "platform/file_system.hpp"

#include <gtest/gtest.h>

namespace rw::platform {
namespace {

TEST(InsideFolder, InsideMeansTheFolderOrBelow) {
  EXPECT_TRUE(is_inside_folder("/data/app/SrcVideos/a.mp4", "/data/app"));
  EXPECT_TRUE(is_inside_folder("/data/app/a.mp4", "/data/app/"));
  EXPECT_FALSE(is_inside_folder("/data/app-other/a.mp4", "/data/app"));
  EXPECT_FALSE(is_inside_folder("/data/a.mp4", "/data/app"));
}

}  // namespace
}  // namespace rw::platform
