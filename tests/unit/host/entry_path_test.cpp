#include "host/entry_path.hpp"

#include <gtest/gtest.h>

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
    EXPECT_FALSE(rw::host::entry_path_parts(name).has_value()) << name;
  }
}

}  // namespace
