#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "ffmpeg_builder/colour_description.hpp"
#include "ffmpeg_builder/input_facts.hpp"
#include "request/request.hpp"

namespace rw::ffmpeg_builder {

struct FrameSize {
  std::int32_t width;
  std::int32_t height;

  bool operator==(const FrameSize&) const = default;
};

// The source's picture stream as the filter graph receives it.
struct SourcePicture {
  // Within its input: "v", or "v:N" where cover pictures come before it.
  std::string specifier;
  // FFmpeg turns decoded frames upright, so this is the displayed size: a phone's portrait
  // video is portrait whatever size it is stored at.
  FrameSize upright;
  // The even upright size in square pixels, as players show it: a DVD's 720x576 with a sample
  // aspect of 64:45 shows 1024x576. The even size itself where the pixels are square.
  FrameSize square;
  std::optional<std::string> pixel_format;  // as decoded, when the probe said
  // For frames that weave two fields taken a field apart, the order they are shown in: where the
  // file states an interlaced field order or the decoder flags the frames, never by the picture
  // alone, which looks woven wherever sharp detail moves.
  std::optional<FieldOrder> woven_fields;
  ColourDescription colour;
};

// The order of shown fields that ffprobe's field order of a stream states ("tt", "bb", "tb",
// "bt"), or nothing for "progressive", "unknown" or none.
std::optional<FieldOrder> stated_field_order(const std::optional<std::string>& field_order);

// `frames` is what the source's first decoded frames said, where they could be read.
// Errors: "No video stream found", "No width", "No height".
std::expected<SourcePicture, std::string> source_picture(const request::VideoInfo& video,
                                                         const std::optional<SourceFrames>& frames);

// The size the encoder receives: 4:2:0 encoders take only even sides, so an odd side loses its
// last row or column.
FrameSize even_size(FrameSize size);

// The crop to the even size, or nothing when both sides are even already.
std::vector<std::string> even_crop(FrameSize size);

// A deinterlacer of every frame in the source's field order, or nothing for a progressive
// source. It must run before anything scales the picture, which would blur the fields into each
// other.
std::vector<std::string> deinterlace(const SourcePicture& picture);

// Output options that make every output 8-bit 4:2:0, which every player plays; nothing for a
// source that decodes to it already.
std::vector<std::string> pixel_format_args(const SourcePicture& picture);

}  // namespace rw::ffmpeg_builder
