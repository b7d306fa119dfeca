#pragma once

#include <optional>
#include <string>
#include <vector>

#include "request/request.hpp"

namespace rw::ffmpeg_builder {

// The colour description a source's video stream states, in FFmpeg's names. A name FFmpeg 5.1's
// setparams does not know, "unknown" and an RGB matrix (the output is always YUV) count as not
// stated.
struct ColourDescription {
  std::optional<std::string> primaries;
  std::optional<std::string> transfer;
  std::optional<std::string> space;
  std::optional<std::string> range;
};

ColourDescription stated_colour(const request::Stream& stream);

// The filter that stamps the source's colour description on every output frame, since zoompan
// and the stacks drop it (FFmpeg 7.1 keeps only the matrix and range); nothing for a source that
// states none.
std::vector<std::string> colour_description_filter(const ColourDescription& colour);

}  // namespace rw::ffmpeg_builder
