#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "ffmpeg_builder/colour_description.hpp"
#include "request/request.hpp"

namespace rw::ffmpeg_builder {

struct FrameSize {
  std::int32_t width;
  std::int32_t height;

  bool operator==(const FrameSize&) const = default;
};

// The source's first video stream as the filter graph receives it.
struct SourcePicture {
  // FFmpeg turns decoded frames upright, so this is the displayed size: a phone's portrait
  // video is portrait whatever size it is stored at.
  FrameSize upright;
  // The even upright size in square pixels, as players show it: a DVD's 720x576 with a sample
  // aspect of 64:45 shows 1024x576. The even size itself where the pixels are square.
  FrameSize square;
  std::optional<std::string> pixel_format;  // as decoded, when the probe said
  // Whether frames may weave two fields taken a field apart: where the probe's field order
  // says so, and where it says otherwise but the codec, the size and the rate leave room for it.
  bool may_be_interlaced = false;
  ColourDescription colour;
};

// Errors: "No video stream found", "No width", "No height".
std::expected<SourcePicture, std::string> source_picture(const request::VideoInfo& video);

// The size the encoder receives: 4:2:0 encoders take only even sides, so an odd side loses its
// last row or column.
FrameSize even_size(FrameSize size);

// The crop to the even size, or nothing when both sides are even already.
std::vector<std::string> even_crop(FrameSize size);

// A deinterlacer for the frames found to weave fields, or nothing for a source that cannot be
// interlaced. It must run before anything scales the picture, which would blur the fields into
// each other.
std::vector<std::string> deinterlace(const SourcePicture& picture);

// Output options that make every output 8-bit 4:2:0, which every player plays; nothing for a
// source that decodes to it already.
std::vector<std::string> pixel_format_args(const SourcePicture& picture);

}  // namespace rw::ffmpeg_builder
