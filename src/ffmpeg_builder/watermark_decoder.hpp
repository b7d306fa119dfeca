#pragma once

#include <string>
#include <vector>

#include "ffmpeg_builder/input_facts.hpp"

namespace rw::ffmpeg_builder {

// The decoder options to put before the watermark input. FFmpeg's own VP8 and VP9 decoders drop
// the alpha side stream of a WebM; libvpx's return it. Nothing for a watermark without alpha or
// an FFmpeg without that decoder, which then draws the watermark opaque.
std::vector<std::string> watermark_decoder_args(const InputFacts& facts);

}  // namespace rw::ffmpeg_builder
