#pragma once

#include <memory>

#include "bridge/answer_once.hpp"
#include "bridge/application.hpp"

namespace rw::bridge {

// One task per asynchronous command: takes its arguments, awaits its body and answers.
void probe_video_invoke_task(const CommandMessage& message, AnswerOnce& answer);
void download_file_invoke_task(const CommandMessage& message, AnswerOnce& answer);
void execute_ffmpeg_invoke_task(const CommandMessage& message, AnswerOnce& answer);
void prepare_ffmpeg_args_invoke_task(const CommandMessage& message, AnswerOnce& answer);

}  // namespace rw::bridge
