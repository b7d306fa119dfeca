#include "bridge/command_tasks.hpp"

#include "bridge/command_args.hpp"
#include "bridge/command_futures.hpp"

namespace rw::bridge {

void probe_video_invoke_task(const CommandMessage& message, AnswerOnce& answer) {
  auto file_path = take_text_arg(message, "filePath");
  if (!file_path) return answer.reject(file_path.error());
  auto file_name = take_text_arg(message, "fileName");
  if (!file_name) return answer.reject(file_name.error());
  answer.answer(probe_video_future(*file_path, *file_name));
}

void download_file_invoke_task(const CommandMessage& message, AnswerOnce& answer) {
  auto url = take_text_arg(message, "url");
  if (!url) return answer.reject(url.error());
  auto path = take_text_arg(message, "path");
  if (!path) return answer.reject(path.error());
  answer.answer(download_file_future(*url, *path, *message.app));
}

void execute_ffmpeg_invoke_task(const CommandMessage& message, AnswerOnce& answer) {
  auto request_data = take_json_arg(message, "requestData");
  if (!request_data) return answer.reject(request_data.error());
  answer.answer(execute_ffmpeg_future(**request_data, *message.app));
}

void prepare_ffmpeg_args_invoke_task(const CommandMessage& message, AnswerOnce& answer) {
  auto request_data = take_json_arg(message, "requestData");
  if (!request_data) return answer.reject(request_data.error());
  answer.answer(prepare_ffmpeg_args_future(**request_data));
}

}  // namespace rw::bridge
