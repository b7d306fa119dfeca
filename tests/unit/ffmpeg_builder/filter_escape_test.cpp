/*
 * Checks both escaping functions against literal pairs of input and expected text. Drawtext text
 * has each filter special character backslash-escaped: a backslash becomes four backslashes, a
 * percent sign gets two in front, and an apostrophe closes the quote, adds an escaped one and
 * reopens. Subtitle paths only have the backslash, the colon and the apostrophe escaped.
 */
#include "ffmpeg_builder/filter_escape.hpp"

#include <gtest/gtest.h>

namespace {

using rw::ffmpeg_builder::escape_drawtext_text;
using rw::ffmpeg_builder::escape_subtitle_path;

struct EscapeCase {
  const char* input;
  const char* escaped;
};

// Characters outside the special set pass through unchanged, including the semicolon and non-ASCII
// text, and empty input stays empty.
TEST(EscapeDrawtextText, EachSpecialCharacter) {
  const EscapeCase cases[] = {
      {"Sale: 50% (today)", R"(Sale\: 50\\% \(today\))"},
      {"C:\\x", R"(C\:\\\\x)"},
      {"a'b", R"(a'\\\''b)"},
      {"x=1?", R"(x\=1\?)"},
      {",[]{}", R"(\,\[\]\{\})"},
      {"%{pts}", R"(\\%\{pts\})"},
      {"\\%", R"(\\\\\\%)"},
      {"''", R"('\\\'''\\\'')"},
      {"plain text; 中文 é", "plain text; 中文 é"},
      {"", ""},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(escape_drawtext_text(c.input), c.escaped) << c.input;
}

// Only blanks at either end are escaped, and a tab counts as one; inner spaces stay as they are.
TEST(EscapeDrawtextText, BlanksAtEitherEndAreKept) {
  const EscapeCase cases[] = {
      {" a b ", R"(\ a b\ )"},
      {"  a", R"(\  a)"},
      {"a\t", "a\\\t"},
      {" ", R"(\ )"},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(escape_drawtext_text(c.input), c.escaped) << c.input;
}

// Brackets, commas, semicolons, equals signs, percent signs and spaces are left alone in a path.
TEST(EscapeSubtitlePath, BackslashColonApostrophe) {
  const EscapeCase cases[] = {
      {"C:\\subs\\clip.srt", R"(C\:\\subs\\clip.srt)"},
      {"/home/ann/it's.srt", R"(/home/ann/it'\\\''s.srt)"},
      {"/a b/(1),[2];=%.ass", "/a b/(1),[2];=%.ass"},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(escape_subtitle_path(c.input), c.escaped) << c.input;
}

}  // namespace
