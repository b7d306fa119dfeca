#pragma once

#include "bridge/application.hpp"
#include "bridge/command_registry.hpp"

namespace rw::bridge {

using HostCall = Call<Application>;

// One task per asynchronous command: takes its arguments, awaits its body and answers.
void probe_video_invoke_task(const HostCall& call);
void download_file_invoke_task(const HostCall& call);
void execute_ffmpeg_invoke_task(const HostCall& call);
void prepare_ffmpeg_args_invoke_task(const HostCall& call);

}  // namespace rw::bridge
