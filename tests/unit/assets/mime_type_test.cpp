#include "assets/mime_type.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace rw::assets {
namespace {

TEST(MimeType, ByExtensionIgnoringCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"/assets/index-DdeG86oe.js", "text/javascript; charset=utf-8"},
      {"/assets/index-RGTE6Ydt.css", "text/css; charset=utf-8"},
      {"/favicon.svg", "image/svg+xml"},
      {"/assets/app-icon.PNG", "image/png"},
      {"/fonts/fa-solid-900.woff2", "font/woff2"},
      {"/home/u/clip.MP4", "video/mp4"},
      {"/home/u/clip.mkv", "video/x-matroska"},
      {"/a.dir/noextension", "application/octet-stream"},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(mime_type_for(name), type) << name;
}

}  // namespace
}  // namespace rw::assets
