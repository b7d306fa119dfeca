#pragma once

#include <expected>
#include <string>

#include "ffmpeg_builder/random_source.hpp"
#include "request/ffmpeg_options.hpp"
#include "request/request.hpp"

namespace rw::ffmpeg_builder {

// Burns the subtitle file into the picture with the requested size and colour.
std::string subtitles_filter(const request::SubtitleInfo& subtitle,
                             const request::SubtitleOptions& options);

// Draws the text, moving or at a random fixed place. Fails on a speed range that cannot be
// drawn from.
std::expected<std::string, std::string> drawtext_filter(
    const request::ScrollingTextOptions& options, RandomSource& random);

}  // namespace rw::ffmpeg_builder
