#pragma once

#include <array>
#include <string>

#include "request/ffmpeg_options.hpp"

namespace rw::ffmpeg_builder {

// The chain that sizes the watermark input `input` and sets its opacity, then the chain that lays
// it over "[vout]" as "[final]". Draws nothing.
std::array<std::string, 2> build_watermark_chains(const request::WatermarkOptions& options,
                                                  int input);

}  // namespace rw::ffmpeg_builder
