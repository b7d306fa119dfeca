/*
 * Adapts the job and download functions to CommandResult. Each future calls its body at once
 * through command_future_adapter and converts the success value to JSON, passing error text
 * through unchanged. Because the body runs before the adapter returns, lambdas that capture
 * arguments by reference never outlive them.
 */
#include "bridge/command_futures.hpp"

#include "host/download_file.hpp"

namespace rw::bridge {

CommandResult prepare_result_to_json(std::expected<std::vector<std::string>, std::string> result) {
  if (!result) return std::unexpected(std::move(result.error()));
  Json args = Json::array();
  // The argument strings are moved, in order, into a JSON array that becomes the page's answer.
  for (std::string& arg : *result) args.push_back(std::move(arg));
  return args;
}

CommandResult probe_result_to_json(const jobs::VideoInfo& info) {
  return jobs::video_info_to_json(info);
}

CommandResult execute_result_to_json(std::expected<jobs::FFmpegResult, std::string> result) {
  if (!result) return std::unexpected(std::move(result.error()));
  return jobs::ffmpeg_result_to_json(*result);
}

CommandResult probe_video_future(const std::string& file_path, const std::string& file_name) {
  return command_future_adapter([&] { return jobs::probe_video(file_path, file_name); },
                                probe_result_to_json);
}

CommandResult download_file_future(const std::string& url, const std::string& path,
                                   Application& app) {
  // Events reported by the download go to every window through the application.
  auto emit = [&app](std::string_view event, const Json& payload) {
    app.emit_to_all(event, payload);
  };
  return command_future_adapter([&] { return host::download_file(url, path, emit); },
                                [](std::expected<void, std::string> done) -> CommandResult {
                                  if (!done) return std::unexpected(std::move(done.error()));
                                  // A finished download answers with JSON null, since it has no
                                  // value to return.
                                  return Json(nullptr);
                                });
}

CommandResult execute_ffmpeg_future(const Json& request_data, const Application& app) {
  return command_future_adapter(
      [&] { return jobs::execute_ffmpeg(request_data, [&app] { return app.work_dir(); }); },
      execute_result_to_json);
}

std::expected<std::vector<std::string>, std::string> prepare_ffmpeg_args_inner_future(
    const Json& request_data, const Application& app) {
  return jobs::prepare_ffmpeg_args(request_data, [&app] { return app.work_dir(); });
}

CommandResult prepare_ffmpeg_args_future(const Json& request_data, const Application& app) {
  return command_future_adapter([&] { return prepare_ffmpeg_args_inner_future(request_data, app); },
                                prepare_result_to_json);
}

}  // namespace rw::bridge
