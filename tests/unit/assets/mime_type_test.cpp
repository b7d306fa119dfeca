/*
 * Checks that mime_type_for picks a type from the path's extension whatever its case, with
 * application/octet-stream when there is none. It runs once in the default locale and once under a
 * Turkish locale that BuiltLocale builds; the second test is skipped when that locale cannot be
 * made.
 */
#include "assets/mime_type.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "support/built_locale.hpp"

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
  // The last case has a dot only in a folder name, which does not count as the file's extension.
  for (const auto& [name, type] : cases) EXPECT_EQ(mime_type_for(name), type) << name;
}

// Extensions are lowered by their ASCII letters: in Turkish, tolower('I') is 'I'.
TEST(MimeType, ByExtensionIgnoringCaseInTurkish) {
  // The locale stays in force until turkish is destroyed at the end of the test, covering every
  // call below.
  const test::BuiltLocale turkish("tr_TR", "UTF-8");
  if (!turkish.failure().empty()) GTEST_SKIP() << turkish.failure();
  const std::pair<const char*, std::string_view> cases[] = {
      {"/home/u/CLIP.AVI", "video/x-msvideo"},
      {"/home/u/Clip.Mp4", "video/mp4"},
      {"/home/u/LOGO.GIF", "image/gif"},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(mime_type_for(name), type) << name;
}

}  // namespace
}  // namespace rw::assets
