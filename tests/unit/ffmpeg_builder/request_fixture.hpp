#pragma once

#include <string>
#include <vector>

#include "request/request.hpp"

namespace rw::ffmpeg_builder::testing {

// The always-on draws and the filters they give.
inline const std::vector<double> kColourDraws = {0.0137, 0.9821, 1.0354};
inline const std::vector<double> kSharpenDraws = {1.1062, 7.5318, 4.2707};
inline const std::string kColourFilter = "eq=brightness=0.0137:contrast=0.9821:saturation=1.0354";
inline const std::string kSharpenFilters =
    "unsharp=luma_msize_x=5:luma_msize_y=5:luma_amount=1.1062:chroma_msize_x=5:chroma_msize_y=5:"
    "chroma_amount=1.1062,hqdn3d=1.5:7.5318:6:6,noise=alls=4.2707:allf=t";

// Draws in the order given: `before` the colour change, `between` it and the sharpening.
inline std::vector<double> draws(std::vector<double> before,
                                 const std::vector<double>& between = {}) {
  before.insert(before.end(), kColourDraws.begin(), kColourDraws.end());
  before.insert(before.end(), between.begin(), between.end());
  before.insert(before.end(), kSharpenDraws.begin(), kSharpenDraws.end());
  return before;
}

// A 10 s 1920x1080 source with sound and every option off, as the page sends groups it has.
inline request::PrepareFFmpegRequest base_request() {
  request::PrepareFFmpegRequest request;
  request.video.path = "C:\\in\\clip.mp4";
  request.video.streams = {{"video", 1920, 1080}, {"audio", std::nullopt, std::nullopt}};
  request.video.format.duration = 10;
  request.outputPath = "C:\\out\\clip_1.mp4";
  request::FFmpegOptions& options = request.options;
  options.videoConcatOptions = request::VideoConcatOptions::defaults();
  options.audioOptions = request::AudioOptions::defaults();
  options.watermarkOptions = request::WatermarkOptions::defaults();
  options.subtitleOptions = request::SubtitleOptions::defaults();
  options.scrollingTextOptions = request::ScrollingTextOptions::defaults();
  options.videoEffectsOptions = request::VideoEffectsOptions::defaults();
  options.metadataOptions = request::MetadataOptions::defaults();
  options.videoSpeedOptions = request::VideoSpeedOptions::defaults();
  options.randomScalingOptions = request::RandomScalingOptions::defaults();
  return request;
}

}  // namespace rw::ffmpeg_builder::testing
