#pragma once

#include <expected>
#include <string>
#include <vector>

#include "ffmpeg_builder/input_facts.hpp"
#include "ffmpeg_builder/random_source.hpp"
#include "request/request.hpp"

namespace rw::ffmpeg_builder {

// The whole FFmpeg argument list for one output (without the program name), with fresh random
// values on every call. Errors: "No video stream found", "No width", "No height", or a range of
// the request that cannot be drawn from.
std::expected<std::vector<std::string>, std::string> build_ffmpeg_args(
    const request::PrepareFFmpegRequest& request, const InputFacts& facts,
    RandomSource& random = thread_random_source());

// The same, for a job whose inputs need nothing beyond the request.
std::expected<std::vector<std::string>, std::string> build_ffmpeg_args(
    const request::PrepareFFmpegRequest& request, RandomSource& random = thread_random_source());

}  // namespace rw::ffmpeg_builder
