#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "ffmpeg_builder/output_timeline.hpp"
#include "ffmpeg_builder/random_source.hpp"
#include "request/request.hpp"

namespace rw::ffmpeg_builder {

// Counts above this are placed as this many segments: placement costs grow with the cube of
// the count, and the page offers 2 to 10.
inline constexpr std::int32_t kMaxZoomSegments = 50;

// One zoompan filter zooming into random non-overlapping stretches of the output, counted in
// frames at the timeline's rate, or nothing when no segment can be placed. Fails on a range that
// cannot be drawn from.
std::expected<std::optional<std::string>, std::string> build_zoom_filter(
    const request::RandomScalingOptions& options, const OutputTimeline& timeline,
    std::int32_t width, std::int32_t height, RandomSource& random);

}  // namespace rw::ffmpeg_builder
