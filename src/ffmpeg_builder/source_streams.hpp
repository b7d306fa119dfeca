#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "request/request.hpp"

namespace rw::ffmpeg_builder {

// One of the source's streams that the output is made of.
struct SourceStream {
  const request::Stream* stream;
  std::size_t index;       // in the file, as ffprobe lists it
  std::size_t kind_index;  // among the file's streams of its kind
};

// The source's picture: its first video stream that is not a cover picture. A download's
// embedded cover can come before the video it belongs to.
std::optional<SourceStream> picture_stream(const request::VideoInfo& video);

// The source's sound: its first audio stream, the one "[0:a]" takes.
std::optional<SourceStream> sound_stream(const request::VideoInfo& video);

// The picture's stream specifier within its input: "v" for the first video stream, else "v:N".
std::string picture_specifier(const SourceStream& picture);

// The first picture of an input the builder knows no streams of (the stacked clip, the
// watermark), whatever covers come before it: "[N:V]".
std::string first_picture_label(int input);

}  // namespace rw::ffmpeg_builder
