/*
 * Chooses a libvpx decoder for a watermark video with alpha, only where the probe found that
 * FFmpeg has it.
 */
#include "ffmpeg_builder/watermark_decoder.hpp"

#include <algorithm>

namespace rw::ffmpeg_builder {

namespace {

std::string alpha_decoder(const std::string& codec_name) {
  if (codec_name == "vp9") return "libvpx-vp9";
  if (codec_name == "vp8") return "libvpx";
  // Any other codec gets an empty name, which the caller takes as no decoder.
  return {};
}

}  // namespace

std::vector<std::string> watermark_decoder_args(const InputFacts& facts) {
  const auto& video = facts.watermark_video;
  if (!video || !video->alpha_mode || !video->codec_name) return {};
  const std::string decoder = alpha_decoder(*video->codec_name);
  if (decoder.empty() ||
      std::find(facts.decoders.begin(), facts.decoders.end(), decoder) == facts.decoders.end()) {
    return {};
  }
  return {"-c:v", decoder};
}

}  // namespace rw::ffmpeg_builder
