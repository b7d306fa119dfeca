/*
 * Declares the FFmpeg job calls: building an argument list from a JSON request, running a request
 * with a work directory fetched through a WorkDirSource callback, and stopping a process by name.
 * A run's exit code and captured output are returned as an FFmpegResult, which can be converted to
 * JSON.
 */
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rw::video {

struct FFmpegResult {
  std::int32_t code = 0;
  std::string stdout_text;
  std::string stderr_text;
};

nlohmann::ordered_json ffmpeg_result_to_json(const FFmpegResult& result);

// Derives the work directory afresh (the rule of start-up); an error when it cannot.
using WorkDirSource = std::function<std::expected<std::string, std::string>()>;

std::expected<std::vector<std::string>, std::string> prepare_ffmpeg_args(
    const nlohmann::ordered_json& request_data);
std::expected<FFmpegResult, std::string> execute_ffmpeg(const nlohmann::ordered_json& request_data,
                                                        const WorkDirSource& work_dir);
std::expected<void, std::string> kill_process(const std::string& name);

}  // namespace rw::video
