#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "ffmpeg_builder/input_facts.hpp"
#include "ffmpeg_builder/random_source.hpp"
#include "request/request.hpp"

namespace rw::ffmpeg_builder {

// The FFmpeg run for one output: the whole argument list (without the program name) and, where
// the list reads the source's chapters from `InputFacts::chapters_file`, the FFMETADATA text that
// file must hold.
struct FFmpegCommand {
  std::vector<std::string> args;
  std::optional<std::string> chapters_metadata;
};

// The run, with fresh random values on every call. Errors: "No video stream found", "No width",
// "No height", or a range of the request that cannot be drawn from.
std::expected<FFmpegCommand, std::string> build_ffmpeg_command(
    const request::PrepareFFmpegRequest& request, const InputFacts& facts,
    RandomSource& random = thread_random_source());

// Its argument list alone.
std::expected<std::vector<std::string>, std::string> build_ffmpeg_args(
    const request::PrepareFFmpegRequest& request, const InputFacts& facts,
    RandomSource& random = thread_random_source());

// The same, for a job whose inputs need nothing beyond the request.
std::expected<std::vector<std::string>, std::string> build_ffmpeg_args(
    const request::PrepareFFmpegRequest& request, RandomSource& random = thread_random_source());

}  // namespace rw::ffmpeg_builder
