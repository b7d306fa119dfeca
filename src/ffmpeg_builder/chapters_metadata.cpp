#include "ffmpeg_builder/chapters_metadata.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace rw::ffmpeg_builder {

namespace {

// Milliseconds, the chapters' time base.
long long milliseconds(double seconds) {
  return std::llround(seconds * 1000);
}

// A value of an FFMETADATA text, its special characters behind a backslash. FFmpeg's reader
// takes a line break after an escaped backslash for an escaped line break, so a value that ends
// in a backslash is closed by a NUL, which ends the text the reader keeps.
std::string ffmetadata_value(std::string_view value) {
  std::string escaped;
  for (const char c : value) {
    if (c == '=' || c == ';' || c == '#' || c == '\\' || c == '\n' || c == '\r') escaped += '\\';
    escaped += c;
  }
  if (value.ends_with('\\')) escaped += '\0';
  return escaped;
}

}  // namespace

std::optional<std::string> chapters_metadata(const std::vector<Chapter>& chapters,
                                             double file_start, double speed, double output_end) {
  const long long end_of_output = milliseconds(output_end);
  std::string text;
  for (const Chapter& chapter : chapters) {
    const long long start = std::max(milliseconds((chapter.start - file_start) / speed), 0LL);
    const long long end = std::min(milliseconds((chapter.end - file_start) / speed), end_of_output);
    if (start >= end_of_output || end < start) continue;
    text += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + std::to_string(start) +
            "\nEND=" + std::to_string(end) + "\n";
    if (chapter.title) text += "title=" + ffmetadata_value(*chapter.title) + "\n";
  }
  if (text.empty()) return std::nullopt;
  return ";FFMETADATA1\n" + text;
}

}  // namespace rw::ffmpeg_builder
