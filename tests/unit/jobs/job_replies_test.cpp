#include <gtest/gtest.h>

#include "jobs/arg_list_debug.hpp"
#include "jobs/job_commands.hpp"

namespace {

using rw::jobs::arg_list_debug;
using rw::jobs::ffmpeg_result_to_json;
using rw::jobs::FFmpegResult;

TEST(FFmpegResultJson, KeysInOrderAlsoWhenEmpty) {
  EXPECT_EQ(ffmpeg_result_to_json(FFmpegResult{}).dump(), R"({"code":0,"stdout":"","stderr":""})");
  EXPECT_EQ(ffmpeg_result_to_json({-1073741819, "a\r\n", "b \xEF\xBF\xBD"}).dump(),
            "{\"code\":-1073741819,\"stdout\":\"a\\r\\n\",\"stderr\":\"b \xEF\xBF\xBD\"}");
}

TEST(ArgListDebug, QuotesAndEscapesEachArgument) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{}, "[]"},
      {{"-i", "in put.mp4"}, R"(["-i", "in put.mp4"])"},
      {{""}, R"([""])"},
      {{"say \"hi\"", "C:\\a\\b"}, R"(["say \"hi\"", "C:\\a\\b"])"},
      {{"a\nb\tc\rd"}, R"(["a\nb\tc\rd"])"},
      {{std::string("x\0y", 3), "\x1b[0m\x7f"}, R"(["x\0y", "\u{1b}[0m\u{7f}"])"},
      {{"\xC2\x85", "\xC3\xA9 中 '"}, "[\"\\u{85}\", \"\xC3\xA9 中 '\"]"},
  };
  for (const Case& c : cases) EXPECT_EQ(arg_list_debug(c.args), c.expected);
}

}  // namespace
