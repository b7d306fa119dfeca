#pragma once

#include <string>
#include <string_view>

namespace rw::ffmpeg_builder {

// Both results go between single quotes inside a filter's option value, so they pass the filter
// graph's unescaping and then the option parser's.

// A file path for the subtitles filter (or the drawtext font file): "\" doubled, ":" as "\:",
// and an apostrophe closing the quote, written escaped and the quote reopened.
std::string escape_subtitle_path(std::string_view path);

// A drawtext text that drawtext then shows literally, past its own %{...} expansion too.
std::string escape_drawtext_text(std::string_view text);

}  // namespace rw::ffmpeg_builder
