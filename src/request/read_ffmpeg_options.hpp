#pragma once

// Readers of the option groups. A group missing from the options takes its zero value; a group
// that is present but null fails the request.

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "request/ffmpeg_options.hpp"

namespace rw::request {

std::expected<FFmpegOptions, std::string> read_ffmpeg_options(const nlohmann::ordered_json& value);

std::expected<VideoConcatOptions, std::string> read_video_concat_options(
    const nlohmann::ordered_json& value);
std::expected<AudioOptions, std::string> read_audio_options(const nlohmann::ordered_json& value);
std::expected<WatermarkOptions, std::string> read_watermark_options(
    const nlohmann::ordered_json& value);
std::expected<SubtitleOptions, std::string> read_subtitle_options(
    const nlohmann::ordered_json& value);
std::expected<ScrollingTextOptions, std::string> read_scrolling_text_options(
    const nlohmann::ordered_json& value);
std::expected<VideoEffectsOptions, std::string> read_video_effects_options(
    const nlohmann::ordered_json& value);
std::expected<MetadataOptions, std::string> read_metadata_options(
    const nlohmann::ordered_json& value);
std::expected<VideoSpeedOptions, std::string> read_video_speed_options(
    const nlohmann::ordered_json& value);
std::expected<RandomScalingOptions, std::string> read_random_scaling_options(
    const nlohmann::ordered_json& value);

}  // namespace rw::request
