/*
 * Checks how entry_path_parts splits an archive entry name into folder parts below the
 * destination. Both slash kinds separate parts, empty and "." parts vanish, and ".." drops the
 * part before it. A name that is absolute, names a drive, or climbs above the start yields no
 * value.
 */
#include "host/entry_path.hpp"

#include <gtest/gtest.h>

#include "support/built_locale.hpp"

namespace {

using Parts = std::vector<std::string>;

TEST(EntryPathParts, NamesThatStayBelowTheDestination) {
  const struct {
    const char* name;
    Parts parts;
  } cases[] = {
      {"a.txt", {"a.txt"}},      {"ffmpeg/bin/ffmpeg.exe", {"ffmpeg", "bin", "ffmpeg.exe"}},
      {"docs/", {"docs"}},       {"a\\b\\c.txt", {"a", "b", "c.txt"}},
      {"a/../b.txt", {"b.txt"}}, {"./a//b", {"a", "b"}},
      {"ab:c", {"ab:c"}},        {"..a/b..", {"..a", "b.."}},
  };
  for (const auto& c : cases) {
    const auto parts = rw::host::entry_path_parts(c.name);
    ASSERT_TRUE(parts.has_value()) << c.name;
    EXPECT_EQ(*parts, c.parts) << c.name;
  }
}

TEST(EntryPathParts, NamesThatLeaveAreRefused) {
  for (const char* name : {"../evil.txt", "C:/evil.txt", "c:evil.txt", "/etc/passwd", "\\evil.txt",
                           "a/../../evil.txt", "a\\..\\..\\evil.txt", ".."}) {
    // A lone ".." and "a/../../" both climb above the start. "c:evil.txt" is refused even with no
    // slash after the colon.
    EXPECT_FALSE(rw::host::entry_path_parts(name).has_value()) << name;
  }
}

// Only an ASCII letter names a drive: in a single-byte Turkish locale the byte 0xDD ("İ") is a
// letter too.
TEST(EntryPathParts, OnlyAnAsciiLetterNamesADriveInTurkish) {
  const rw::test::BuiltLocale turkish("tr_TR", "ISO-8859-9");
  if (!turkish.failure().empty()) GTEST_SKIP() << turkish.failure();
  const auto parts = rw::host::entry_path_parts("\xDD:clip.mp4");
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(*parts, Parts{"\xDD:clip.mp4"});
  EXPECT_FALSE(rw::host::entry_path_parts("I:evil.txt").has_value());
}

}  // namespace
