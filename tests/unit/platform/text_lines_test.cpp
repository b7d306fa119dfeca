#include "platform/text_lines.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using Lines = std::vector<std::string_view>;

TEST(TextLines, NonEmptyLinesWithoutTheirEnds) {
  const struct {
    std::string_view text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"\n\none\n\r\n\ntwo", {"one", "two"}},
      {" spaced \n", {" spaced "}},
  };
  for (const auto& c : cases) EXPECT_EQ(rw::platform::text_lines(c.text), c.lines) << c.text;
}

}  // namespace
