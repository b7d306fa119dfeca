/*
 * Host command handlers read and check their arguments and answer with the first argument error,
 * if any. Otherwise they answer with the result of the matching future, which runs to its end
 * inside the handler.
 */
#include "bridge/command_tasks.hpp"

#include "bridge/command_args.hpp"
#include "bridge/command_futures.hpp"

namespace rw::bridge {

void probe_video_invoke_task(const HostCall& call) {
  CommandArgs args(call.message);
  const std::string file_path = args.text("filePath");
  const std::string file_name = args.text("fileName");
  // Both texts are read before the check, and only the first error is kept, so a missing fileName
  // is reported only when filePath was present.
  if (args.rejected(*call.answer)) return;
  call.answer->answer(probe_video_future(file_path, file_name));
}

void download_file_invoke_task(const HostCall& call) {
  CommandArgs args(call.message);
  const std::string url = args.text("url");
  const std::string path = args.text("path");
  if (args.rejected(*call.answer)) return;
  call.answer->answer(download_file_future(url, path, call.app));
}

void execute_ffmpeg_invoke_task(const HostCall& call) {
  CommandArgs args(call.message);
  const Json* request_data = args.value("requestData");
  if (args.rejected(*call.answer)) return;
  // The request is passed as a reference into the message, which lives at least as long as this
  // handler runs.
  call.answer->answer(execute_ffmpeg_future(*request_data, call.app));
}

void prepare_ffmpeg_args_invoke_task(const HostCall& call) {
  CommandArgs args(call.message);
  const Json* request_data = args.value("requestData");
  if (args.rejected(*call.answer)) return;
  call.answer->answer(prepare_ffmpeg_args_future(*request_data, call.app));
}

}  // namespace rw::bridge
