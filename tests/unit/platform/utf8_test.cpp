#include <gtest/gtest.h>

#include "platform/app_paths.hpp"
#include "platform/utf8.hpp"

namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8, LossyDecodingUsesMaximalSubparts) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"a\xFF" "b", "a" + kFffd + "b"},
      // A truncated three-byte sequence is one replacement, not two.
      {"\xE2\x82" "x", kFffd + "x"},
      // Surrogates and overlongs: each byte stands alone.
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},
      {"\xC0\xAF", kFffd + kFffd},
      {"\xF0\x9F\x98", kFffd},
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rw::platform::decode_utf8_lossy(c.input), c.expected) << c.input;
    EXPECT_EQ(rw::platform::is_valid_utf8(c.input), c.input == c.expected) << c.input;
  }
}

TEST(PathJoin, OneSlashBetweenParts) {
  EXPECT_EQ(rw::platform::path_join("/a", "b"), "/a/b");
  EXPECT_EQ(rw::platform::path_join("/a/", "b"), "/a/b");
  EXPECT_EQ(rw::platform::path_join("", "b"), "b");
}

}  // namespace
