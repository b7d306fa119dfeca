/*
 * Turns a JSON request into an FFmpeg run. prepare_job reads the request, learns facts about its
 * inputs and builds the command. prepare_ffmpeg_args returns only the arguments. execute_ffmpeg
 * also claims a batch output and writes the chapters file, then runs the work directory's FFmpeg
 * through execute_ffmpeg_args, which decodes and logs its output. kill_process ends children of a
 * given program name through the child registry.
 */
#include "jobs/job_commands.hpp"

#include <optional>

#include "ffmpeg_builder/ffmpeg_args.hpp"
#include "jobs/arg_list_debug.hpp"
#include "jobs/chapters_file.hpp"
#include "jobs/job_input_facts.hpp"
#include "jobs/new_output.hpp"
#include "log/log.hpp"
#include "platform/app_paths.hpp"
#include "platform/child_registry.hpp"
#include "platform/file_system.hpp"
#include "platform/run_process.hpp"
#include "platform/utf8.hpp"
#include "request/read_request.hpp"

namespace rw::jobs {

namespace {

// Exit code 0 logs stdout only at debug level; any other code logs stderr and stdout as errors.
void log_outcome(const FFmpegResult& result) {
  if (result.code == 0) {
    RW_LOG_INFO("FFmpeg execution completed successfully");
    RW_LOG_DEBUG("FFmpeg stdout: {}", result.stdout_text);
  } else {
    RW_LOG_ERROR("FFmpeg execution failed with exit code: {}", result.code);
    RW_LOG_ERROR("FFmpeg stderr: {}", result.stderr_text);
    RW_LOG_ERROR("FFmpeg stdout: {}", result.stdout_text);
  }
}

}  // namespace

nlohmann::ordered_json ffmpeg_result_to_json(const FFmpegResult& result) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["code"] = result.code;
  json["stdout"] = result.stdout_text;
  json["stderr"] = result.stderr_text;
  return json;
}

std::string ffmpeg_program_path(const std::string& work_dir) {
  using platform::path_join;
  // For example, work directory /data gives /data/ffmpeg/bin/ffmpeg, joined with path_join's
  // separator.
  return path_join(path_join(path_join(work_dir, "ffmpeg"), "bin"), "ffmpeg");
}

namespace {

// The request read from its JSON with the FFmpeg run built for it, and the path of the chapters
// file that the run reads where it has chapters metadata.
struct PreparedJob {
  request::PrepareFFmpegRequest request;
  ffmpeg_builder::FFmpegCommand command;
  // It is set by learn_input_facts only where the output keeps source metadata and a work
  // directory was found.
  std::string chapters_file;
};

// Facts are learnt before building because the builder's choices depend on them. A fact that
// cannot be learnt is simply absent, so only parsing and building fail here.
std::expected<PreparedJob, std::string> prepare_job(const nlohmann::ordered_json& request_data,
                                                    const WorkDirSource& work_dir) {
  auto request = request::read_prepare_ffmpeg_request(request_data);
  if (!request) return std::unexpected("Failed to parse request: " + request.error());
  ffmpeg_builder::InputFacts facts = learn_input_facts(*request, work_dir);
  auto command = ffmpeg_builder::build_ffmpeg_command(*request, facts);
  if (!command) return std::unexpected(std::move(command.error()));
  return PreparedJob{std::move(*request), std::move(*command), std::move(facts.chapters_file)};
}

// The job's chapters file, written where its run reads one: nothing otherwise.
std::expected<std::optional<ChaptersFile>, std::string> write_chapters(const PreparedJob& job) {
  if (!job.command.chapters_metadata) return std::nullopt;
  auto written = ChaptersFile::write(job.chapters_file, *job.command.chapters_metadata);
  if (!written) {
    std::string error =
        "Failed to write chapters file " + job.chapters_file + ": " + written.error();
    RW_LOG_ERROR("{}", error);
    return std::unexpected(std::move(error));
  }
  return std::move(*written);
}

}  // namespace

std::expected<std::vector<std::string>, std::string> prepare_ffmpeg_args(
    const nlohmann::ordered_json& request_data, const WorkDirSource& work_dir) {
  auto job = prepare_job(request_data, work_dir);
  if (!job) return std::unexpected(std::move(job.error()));
  return std::move(job->command.args);
}

std::expected<FFmpegResult, std::string> execute_ffmpeg(const nlohmann::ordered_json& request_data,
                                                        const WorkDirSource& work_dir) {
  RW_LOG_INFO("Starting FFmpeg execution");
  auto job = prepare_job(request_data, work_dir);
  if (!job) return std::unexpected(std::move(job.error()));
  // A preview replaces its own earlier file; a batch output never replaces one. The claim is
  // held until FFmpeg has ended.
  std::optional<NewOutput> output;
  // No claim is made for a preview, so FFmpeg may overwrite the file it wrote before.
  if (!job->request.isPreview) {
    auto claimed = NewOutput::claim(job->request.outputPath);
    if (!claimed) {
      RW_LOG_ERROR("{}", claimed.error());
      return std::unexpected(std::move(claimed.error()));
    }
    // The claim lives until this function returns, after execute_ffmpeg_args has waited for
    // FFmpeg. An output left empty is removed only then.
    output.emplace(std::move(*claimed));
  }
  // Removed when FFmpeg has ended, however it ended.
  const auto chapters = write_chapters(*job);
  // Returning here stops before FFmpeg starts, and NewOutput's destructor removes the claimed
  // output, which is still empty.
  if (!chapters) return std::unexpected(chapters.error());
  return execute_ffmpeg_args(job->command.args, work_dir);
}

std::expected<FFmpegResult, std::string> execute_ffmpeg_args(const std::vector<std::string>& args,
                                                             const WorkDirSource& work_dir) {
  auto folder = work_dir();
  // The underlying error text is dropped and replaced by this fixed message.
  if (!folder) return std::unexpected(std::string("Failed to get app data directory"));
  const std::string program = ffmpeg_program_path(*folder);
  // Checking first gives a clear message for a missing install instead of a failed process start.
  if (!platform::path_exists(program)) {
    std::string error = "FFmpeg binary not found at: " + program;
    RW_LOG_ERROR("{}", error);
    return std::unexpected(std::move(error));
  }
  RW_LOG_INFO("FFmpeg binary path: {}", program);
  RW_LOG_INFO("FFmpeg arguments: {}", arg_list_debug(args));
  RW_LOG_INFO("Executing FFmpeg command...");
  auto ran = platform::run_process(program, args);
  if (!ran) {
    std::string error = "Failed to execute FFmpeg: " + ran.error();
    RW_LOG_ERROR("{}", error);
    return std::unexpected(std::move(error));
  }
  // Output is decoded lossily, so invalid UTF-8 from FFmpeg cannot fail the result.
  FFmpegResult result{.code = static_cast<std::int32_t>(ran->exit_code),
                      .stdout_text = platform::decode_utf8_lossy(ran->stdout_bytes),
                      .stderr_text = platform::decode_utf8_lossy(ran->stderr_bytes)};
  log_outcome(result);
  return result;
}

std::expected<void, std::string> kill_process(const std::string& name) {
  auto killed = platform::ChildRegistry::instance().kill_image(name);
  if (!killed) return std::unexpected("failed to kill processes: " + killed.error());
  RW_LOG_INFO("kill process:{} success", name);
  return {};
}

}  // namespace rw::jobs
