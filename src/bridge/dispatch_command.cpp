#include "bridge/dispatch_command.hpp"

#include "bridge/command_args.hpp"
#include "bridge/command_registry.hpp"
#include "bridge/command_tasks.hpp"
#include "host/file_commands.hpp"
#include "host/unzip_file.hpp"
#include "jobs/job_commands.hpp"

namespace rw::bridge {

namespace {

CommandResult null_or_error(std::expected<void, std::string> done) {
  if (!done) return std::unexpected(std::move(done.error()));
  return Json(nullptr);
}

void open_dir_command(const HostCall& call) {
  CommandArgs args(call.message);
  const std::string path = args.text("path");
  if (args.rejected(*call.answer)) return;
  host::open_dir(path);
  call.answer->resolve(nullptr);
}

void unzip_file_command(const HostCall& call) {
  CommandArgs args(call.message);
  const std::string zip_path = args.text("zipPath");
  const std::string dest_dir = args.text("destDir");
  if (args.rejected(*call.answer)) return;
  call.answer->answer(null_or_error(host::unzip_file(zip_path, dest_dir)));
}

void kill_process_command(const HostCall& call) {
  CommandArgs args(call.message);
  const std::string name = args.text("name");
  if (args.rejected(*call.answer)) return;
  call.answer->answer(null_or_error(jobs::kill_process(name)));
}

void read_directory_command(const HostCall& call) {
  CommandArgs args(call.message);
  const std::string path = args.text("path");
  if (args.rejected(*call.answer)) return;
  auto entries = host::read_directory(path);
  if (!entries) return call.answer->reject(std::move(entries.error()));
  Json list = Json::array();
  for (const host::FileEntry& entry : *entries) list.push_back(host::file_entry_to_json(entry));
  call.answer->resolve(std::move(list));
}

void grant_permission_command(const HostCall& call) {
  CommandArgs args(call.message);
  const std::string path = args.text("path");
  if (args.rejected(*call.answer)) return;
  auto work_dir = call.app.work_dir();
  if (!work_dir) return call.answer->reject(std::move(work_dir.error()));
  host::grant_permission(*work_dir, path);
  call.answer->resolve(nullptr);
}

void check_file_exists_command(const HostCall& call) {
  CommandArgs args(call.message);
  const std::string path = args.text("path");
  if (args.rejected(*call.answer)) return;
  call.answer->resolve(host::check_file_exists(path));
}

constexpr Command<Application> kCommandTable[] = {
    {"open_dir", RunsOn::kMainThread, open_dir_command},
    {"unzip_file", RunsOn::kMainThread, unzip_file_command},
    {"probe_video", RunsOn::kWorker, probe_video_invoke_task},
    {"kill_process", RunsOn::kMainThread, kill_process_command},
    {"download_file", RunsOn::kWorker, download_file_invoke_task},
    {"execute_ffmpeg", RunsOn::kWorker, execute_ffmpeg_invoke_task},
    {"read_directory", RunsOn::kMainThread, read_directory_command},
    {"grant_permission", RunsOn::kMainThread, grant_permission_command},
    {"check_file_exists", RunsOn::kMainThread, check_file_exists_command},
    {"prepare_ffmpeg_args", RunsOn::kWorker, prepare_ffmpeg_args_invoke_task},
};

}  // namespace

void dispatch_command_entry(CommandMessage message) {
  dispatch_command(std::move(message));
}

void dispatch_command(CommandMessage message) {
  std::shared_ptr<Application> app = message.app;
  dispatch<Application>(kCommandTable, std::move(message), std::move(app));
}

}  // namespace rw::bridge
