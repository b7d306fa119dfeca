#pragma once

#include <optional>
#include <string>
#include <vector>

#include "request/request.hpp"

namespace rw::ffmpeg_builder {

// Which field of a frame that weaves two was taken first, as it is shown.
enum class FieldOrder { top_first, bottom_first };

// What the source's first decoded frames say of their fields, and which field comes first in a
// sample of its picture (idet's verdict). The decoder's order can be wrong where the picture's is
// not: H.264 coded without picture timing messages decodes as bottom field first.
struct SourceFrames {
  bool interlaced = false;  // flagged as two fields by the decoder
  FieldOrder flagged_order = FieldOrder::top_first;
  std::optional<FieldOrder> picture_order;  // nothing where the sample leaves it open

  bool operator==(const SourceFrames&) const = default;
};

// One of the source's chapters as ffprobe reports it, in seconds on the source's clock.
struct Chapter {
  double start;
  double end;
  std::optional<std::string> title;

  bool operator==(const Chapter&) const = default;
};

// What the job command learns beyond the request, so that the builder stays a function of its
// inputs: the watermark file's first video stream as ffprobe describes it, the decoders of the
// FFmpeg that runs the job, what the source's decoded frames say of their fields, and the
// source's chapters where the output keeps them. Each is nothing where it was not learnt.
struct InputFacts {
  std::optional<request::Stream> watermark_video;
  std::vector<std::string> decoders;  // the names `ffmpeg -decoders` lists
  // Left out of braced lists.
  std::optional<SourceFrames> source_frames = std::nullopt;
  std::optional<std::vector<Chapter>> source_chapters = std::nullopt;
  // The file the job hands those chapters to FFmpeg in: no command line has room for thousands.
  std::string chapters_file = {};
};

}  // namespace rw::ffmpeg_builder
