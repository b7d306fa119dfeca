#include "jobs/job_input_facts.hpp"

#include "jobs/ffmpeg_decoders.hpp"
#include "jobs/probe_video.hpp"
#include "jobs/source_frames.hpp"
#include "platform/file_system.hpp"
#include "request/read_request.hpp"

namespace rw::jobs {

namespace {

// The FFmpeg that runs the job, where it is installed.
std::optional<std::string> work_dir_ffmpeg(const WorkDirSource& work_dir) {
  const auto folder = work_dir();
  if (!folder) return std::nullopt;
  std::string program = ffmpeg_program_path(*folder);
  if (!platform::path_exists(program)) return std::nullopt;
  return program;
}

}  // namespace

ffmpeg_builder::InputFacts learn_input_facts(const request::PrepareFFmpegRequest& request,
                                             const WorkDirSource& work_dir) {
  ffmpeg_builder::InputFacts facts;
  const std::optional<std::string> ffmpeg = work_dir_ffmpeg(work_dir);
  facts.source_frames = learn_source_frames(request.video, ffmpeg);
  const request::WatermarkOptions& watermark = request.options.watermarkOptions;
  if (!watermark.mediaWatermark || !watermark.watermarkFile) return facts;
  const auto stream = probe_first_video_stream(*watermark.watermarkFile);
  if (!stream) return facts;
  auto video = request::read_stream(*stream);
  if (!video) return facts;
  facts.watermark_video = std::move(*video);
  if (facts.watermark_video->alpha_mode && ffmpeg) facts.decoders = ffmpeg_decoders(*ffmpeg);
  return facts;
}

}  // namespace rw::jobs
