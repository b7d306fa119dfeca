#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "ffmpeg_builder/output_timeline.hpp"
#include "ffmpeg_builder/random_source.hpp"
#include "request/request.hpp"

namespace rw::ffmpeg_builder {

// The video filters in their order, drawing their values as they go, for the picture on the
// output's timeline. Always holds the colour, sharpening, denoising and noise filters. Fails on a
// range that cannot be drawn from.
std::expected<std::vector<std::string>, std::string> build_video_filters(
    const request::PrepareFFmpegRequest& request, const OutputTimeline& timeline,
    std::int32_t width, std::int32_t height, RandomSource& random);

}  // namespace rw::ffmpeg_builder
