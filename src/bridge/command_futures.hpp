#pragma once

// Each asynchronous command's body wrapped with its answer conversion: the result is the JSON
// answer or the body's error text unchanged.

#include <expected>
#include <string>
#include <vector>

#include "bridge/application.hpp"
#include "jobs/job_commands.hpp"
#include "jobs/probe_video.hpp"

namespace rw::bridge {

// Runs a body and converts its success value; an error passes through unchanged.
template <typename Body, typename Convert>
CommandResult command_future_adapter(Body&& body, Convert&& convert) {
  return convert(body());
}

CommandResult prepare_result_to_json(std::expected<std::vector<std::string>, std::string> result);
CommandResult probe_result_to_json(const jobs::VideoInfo& info);
CommandResult execute_result_to_json(std::expected<jobs::FFmpegResult, std::string> result);

CommandResult probe_video_future(const std::string& file_path, const std::string& file_name);
CommandResult download_file_future(const std::string& url, const std::string& path,
                                   Application& app);
CommandResult execute_ffmpeg_future(const Json& request_data, const Application& app);
std::expected<std::vector<std::string>, std::string> prepare_ffmpeg_args_inner_future(
    const Json& request_data, const Application& app);
CommandResult prepare_ffmpeg_args_future(const Json& request_data, const Application& app);

}  // namespace rw::bridge
