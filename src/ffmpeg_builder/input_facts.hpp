#pragma once

#include <optional>
#include <string>
#include <vector>

#include "request/request.hpp"

namespace rw::ffmpeg_builder {

// One of the source's chapters as ffprobe reports it, in seconds on the source's clock.
struct Chapter {
  double start;
  double end;
  std::optional<std::string> title;

  bool operator==(const Chapter&) const = default;
};

// What the job command learns beyond the request, so that the builder stays a function of its
// inputs: the watermark file's first video stream as ffprobe describes it, the decoders of the
// FFmpeg that runs the job, and the source's chapters where the output keeps them.
struct InputFacts {
  std::optional<request::Stream> watermark_video;
  std::vector<std::string> decoders;  // the names `ffmpeg -decoders` lists
  std::optional<std::vector<Chapter>> source_chapters = std::nullopt;  // nothing when not learnt
};

}  // namespace rw::ffmpeg_builder
