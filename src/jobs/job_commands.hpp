#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rw::jobs {

struct FFmpegResult {
  std::int32_t code = 0;
  std::string stdout_text;
  std::string stderr_text;
};

// Keys code, stdout, stderr in this order.
nlohmann::ordered_json ffmpeg_result_to_json(const FFmpegResult& result);

// Derives the work directory afresh (the rule of start-up); an error when it cannot.
using WorkDirSource = std::function<std::expected<std::string, std::string>()>;

// The FFmpeg program inside a work directory.
std::string ffmpeg_program_path(const std::string& work_dir);

// The arguments that execute_ffmpeg would run the FFmpeg of `work_dir` with.
std::expected<std::vector<std::string>, std::string> prepare_ffmpeg_args(
    const nlohmann::ordered_json& request_data, const WorkDirSource& work_dir);

// Runs FFmpeg with the arguments built for the request and waits for it. A non-zero exit code,
// also that of an FFmpeg ended by kill_process, is an ordinary result.
std::expected<FFmpegResult, std::string> execute_ffmpeg(const nlohmann::ordered_json& request_data,
                                                        const WorkDirSource& work_dir);

// The part of execute_ffmpeg after the arguments are built: finds FFmpeg in the work directory,
// runs it with `args` and logs the run.
std::expected<FFmpegResult, std::string> execute_ffmpeg_args(const std::vector<std::string>& args,
                                                             const WorkDirSource& work_dir);

// Ends this host's own running children whose program is named `name` and waits until they are
// gone. Processes the host did not start are never touched.
std::expected<void, std::string> kill_process(const std::string& name);

}  // namespace rw::jobs
