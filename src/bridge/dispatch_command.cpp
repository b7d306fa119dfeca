/*
 * Routes a command message by name to its handler and makes sure the caller gets an answer. Each
 * message gets one shared AnswerOnce. A name found in the command table runs in one of two ways. A
 * synchronous body runs at once on the calling thread, and its result or any exception becomes the
 * answer. An asynchronous task is handed to the TaskRuntime, whose run closure answers through the
 * same AnswerOnce. An unknown name is rejected at once, and a task that is never run is rejected
 * by its cancel closure.
 */
#include "bridge/dispatch_command.hpp"

#include <memory>
#include <string_view>

#include "bridge/answer_once.hpp"
#include "bridge/command_args.hpp"
#include "bridge/command_failure.hpp"
#include "bridge/command_futures.hpp"
#include "bridge/command_tasks.hpp"
#include "bridge/task_runtime.hpp"
#include "host/file_commands.hpp"
#include "host/unzip_file.hpp"
#include "video/job_commands.hpp"

namespace rw::bridge {

namespace {

using SyncBody = CommandResult (*)(const CommandMessage&);
using AsyncTask = void (*)(const CommandMessage&, AnswerOnce&);

// Turns a void success into a JSON null answer and moves the error text through unchanged on
// failure.
CommandResult null_or_error(std::expected<void, std::string> done) {
  if (!done) return std::unexpected(std::move(done.error()));
  return Json(nullptr);
}

// The answer is null once the path argument has been read; the result of open_dir is not examined.
CommandResult open_dir_command(const CommandMessage& message) {
  auto path = take_text_arg(message, "path");
  if (!path) return std::unexpected(path.error());
  host::open_dir(*path);
  return Json(nullptr);
}

// Arguments are read in order, so a missing zipPath fails before destDir is looked at.
CommandResult unzip_file_command(const CommandMessage& message) {
  auto zip_path = take_text_arg(message, "zipPath");
  if (!zip_path) return std::unexpected(zip_path.error());
  auto dest_dir = take_text_arg(message, "destDir");
  if (!dest_dir) return std::unexpected(dest_dir.error());
  return null_or_error(host::unzip_file(*zip_path, *dest_dir));
}

CommandResult kill_process_command(const CommandMessage& message) {
  auto name = take_text_arg(message, "name");
  if (!name) return std::unexpected(name.error());
  return null_or_error(video::kill_process(*name));
}

// A failed read answers with its error and no partial list. Otherwise entries are converted in the
// order read_directory returns them.
CommandResult read_directory_command(const CommandMessage& message) {
  auto path = take_text_arg(message, "path");
  if (!path) return std::unexpected(path.error());
  auto entries = host::read_directory(*path);
  if (!entries) return std::unexpected(std::move(entries.error()));
  Json list = Json::array();
  for (const host::FileEntry& entry : *entries) list.push_back(host::file_entry_to_json(entry));
  return list;
}

// The permission is granted relative to the application's work folder, so failing to find that
// folder fails the command before grant_permission runs.
CommandResult grant_permission_command(const CommandMessage& message) {
  auto path = take_text_arg(message, "path");
  if (!path) return std::unexpected(path.error());
  auto work_dir = message.app->work_dir();
  if (!work_dir) return std::unexpected(std::move(work_dir.error()));
  host::grant_permission(*work_dir, *path);
  return Json(nullptr);
}

CommandResult check_file_exists_command(const CommandMessage& message) {
  auto path = take_text_arg(message, "path");
  if (!path) return std::unexpected(path.error());
  return Json(host::check_file_exists(*path));
}

// Each table row sets exactly one of the two pointers. dispatch_command tests sync_body first and
// otherwise calls async_task.
struct CommandEntry {
  std::string_view name;
  SyncBody sync_body;    // set for commands run on the calling thread
  AsyncTask async_task;  // set for commands run as tasks
};

// Searched by a linear scan on every message. With a duplicate name, the later row would win,
// because the scan does not stop at a match.
constexpr CommandEntry kCommandTable[] = {
    {"open_dir", open_dir_command, nullptr},
    {"unzip_file", unzip_file_command, nullptr},
    {"probe_video", nullptr, probe_video_invoke_task},
    {"kill_process", kill_process_command, nullptr},
    {"download_file", nullptr, download_file_invoke_task},
    {"execute_ffmpeg", nullptr, execute_ffmpeg_invoke_task},
    {"read_directory", read_directory_command, nullptr},
    {"grant_permission", grant_permission_command, nullptr},
    {"check_file_exists", check_file_exists_command, nullptr},
    {"prepare_ffmpeg_args", nullptr, prepare_ffmpeg_args_invoke_task},
};

// Catches anything the task throws so the call is still answered, with the failure_text of the
// command name.
void run_task(const CommandEntry& entry, const CommandMessage& message, AnswerOnce& answer) {
  try {
    entry.async_task(message, answer);
  } catch (...) {
    answer.reject(failure_text(message.command));
  }
}

}  // namespace

void dispatch_command_entry(CommandMessage message) {
  dispatch_command(std::move(message));
}

void dispatch_command(CommandMessage message) {
  // Shared because the run and cancel closures both hold it and can outlive this call.
  auto answer = std::make_shared<AnswerOnce>(message.command, message.responder);
  const CommandEntry* entry = nullptr;
  for (const CommandEntry& candidate : kCommandTable) {
    if (candidate.name == message.command) entry = &candidate;
  }
  if (entry == nullptr) return answer->reject("command " + message.command + " not found");

  // Synchronous commands are answered before dispatch_command returns, and an exception from the
  // body becomes a rejection.
  if (entry->sync_body != nullptr) {
    try {
      answer->answer(entry->sync_body(message));
    } catch (...) {
      answer->reject(failure_text(message.command));
    }
    return;
  }

  // Moved into a shared_ptr so both closures refer to one message that lives as long as they do.
  // The entry pointer stays valid because it points into the static table.
  auto shared_message = std::make_shared<CommandMessage>(std::move(message));
  TaskRuntime::instance().spawn(
      {.run = [entry, shared_message, answer] { run_task(*entry, *shared_message, *answer); },
       .cancel =
           [shared_message, answer] {
             // Runs only when the runtime drops the task instead of running it, so every call
             // still gets an answer.
             answer->reject("command " + shared_message->command +
                            " was not run: the program is shutting down");
           }});
}

}  // namespace rw::bridge
