#pragma once

// Readers of the job request. Each is pure, throws nothing, and turns any JSON value into its
// record or into one error text (the message alone, without a position).

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "request/request.hpp"

namespace rw::request {

std::expected<PrepareFFmpegRequest, std::string> read_prepare_ffmpeg_request(
    const nlohmann::ordered_json& value);
std::expected<VideoInfo, std::string> read_video_info(const nlohmann::ordered_json& value);
std::expected<std::vector<Stream>, std::string> read_stream_list(
    const nlohmann::ordered_json& value);
std::expected<Stream, std::string> read_stream(const nlohmann::ordered_json& value);
std::expected<Format, std::string> read_format(const nlohmann::ordered_json& value);
std::expected<std::optional<SubtitleInfo>, std::string> read_optional_subtitle_info(
    const nlohmann::ordered_json& value);
std::expected<SubtitleInfo, std::string> read_subtitle_info(const nlohmann::ordered_json& value);
std::expected<std::vector<CustomField>, std::string> read_custom_field_list(
    const nlohmann::ordered_json& value);
std::expected<CustomField, std::string> read_custom_field(const nlohmann::ordered_json& value);

}  // namespace rw::request
