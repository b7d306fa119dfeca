/*
 * Checks that escape_drawtext_text makes drawtext print awkward strings literally. Each parameter
 * is drawn twice onto a 480×40 black frame by the system's FFmpeg. The first pass uses text='...'
 * with the escaped string; the second reads the raw text from a file through textfile with
 * expansion=none. The two raw grey frames must match byte for byte, and the frame drawn from the
 * file must contain some lit pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "ffmpeg_builder/drawtext_font.hpp"
#include "ffmpeg_builder/filter_escape.hpp"
#include "run_ffmpeg.hpp"

namespace {

using rw::ffmpeg_builder::drawtext_font_file;
using rw::ffmpeg_builder::escape_drawtext_text;
using rw::ffmpeg_builder::escape_subtitle_path;
using rw::ffmpeg_builder::testing::run_ffmpeg;
using rw::ffmpeg_builder::testing::scratch_folder;
using rw::ffmpeg_builder::testing::tail;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// One grey frame with `text_option` drawn by drawtext, or an empty text when FFmpeg fails.
std::string draw_frame(const std::string& text_option, const std::string& name) {
  const auto frame = scratch_folder() / (name + ".gray");
  const std::string filter = "drawtext=" + text_option + ":fontfile='" +
                             escape_subtitle_path(drawtext_font_file()) +
                             "':fontsize=20:fontcolor=white:x=4:y=4";
  const auto result =
      run_ffmpeg({"-hide_banner", "-y", "-f", "lavfi", "-i", "color=c=black:s=480x40:d=1", "-vf",
                  filter, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", frame.string()});
  EXPECT_EQ(result.exit_code, 0) << filter << "\n" << tail(result.stderr_bytes);
  // Returning an empty string on failure makes the frame comparison fail along with the exit-code
  // check.
  return result.exit_code == 0 ? read_file(frame) : std::string();
}

class DrawtextEscape : public ::testing::TestWithParam<std::string> {};

// Escaped into text='...', drawtext must draw exactly what it draws from a file read verbatim.
TEST_P(DrawtextEscape, TextIsDrawnLiterally) {
  const std::string& text = GetParam();
  // Hashing the text gives each parameter its own file names without putting its characters into a
  // path.
  const auto name = "text" + std::to_string(std::hash<std::string>{}(text));
  const auto file = scratch_folder() / (name + ".txt");
  std::ofstream(file, std::ios::binary) << text;

  const std::string escaped = draw_frame("text='" + escape_drawtext_text(text) + "'", name + "-a");
  const std::string verbatim = draw_frame(
      "expansion=none:textfile='" + escape_subtitle_path(file.string()) + "'", name + "-b");
  // The gray format stores one byte per pixel: 480 × 40 = 19200 bytes.
  ASSERT_EQ(verbatim.size(), 480u * 40u);
  // Text drawn on the frame must leave some pixel non-black; otherwise two blank frames would
  // compare equal and hide a failure.
  EXPECT_TRUE(std::ranges::any_of(verbatim, [](char pixel) { return pixel != 0; }));
  EXPECT_TRUE(escaped == verbatim) << "frames differ for " << text;
}

// The cases mix percent expansions, backslashes, quotes, filter separators, leading and trailing
// spaces, a tab and non-ASCII text.
INSTANTIATE_TEST_SUITE_P(SpecialCharacters, DrawtextEscape,
                         ::testing::Values("Sale: 50% (today)", "It's", "a\\b", "%{pts}", "100%",
                                           "%", "\\", "end\\", "\\%", "''", "x=1?,[a]{b};c",
                                           "C:\\x\\'y'", " padded  ", "\t tab", "中文 é",
                                           "a%%{b}\\\\:'\\''", "%{eif:1:d}"));

}  // namespace
