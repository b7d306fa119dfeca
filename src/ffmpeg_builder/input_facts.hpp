#pragma once

#include <optional>
#include <string>
#include <vector>

#include "request/request.hpp"

namespace rw::ffmpeg_builder {

// What the job command learns beyond the request, so that the builder stays a function of its
// inputs: the watermark file's first video stream as ffprobe describes it, and the decoders of
// the FFmpeg that runs the job.
struct InputFacts {
  std::optional<request::Stream> watermark_video;
  std::vector<std::string> decoders;  // the names `ffmpeg -decoders` lists
};

}  // namespace rw::ffmpeg_builder
