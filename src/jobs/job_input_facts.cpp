#include "jobs/job_input_facts.hpp"

#include "jobs/ffmpeg_decoders.hpp"
#include "jobs/probe_video.hpp"
#include "platform/file_system.hpp"
#include "request/read_request.hpp"

namespace rw::jobs {

namespace {

std::vector<std::string> work_dir_ffmpeg_decoders(const WorkDirSource& work_dir) {
  const auto folder = work_dir();
  if (!folder) return {};
  const std::string program = ffmpeg_program_path(*folder);
  if (!platform::path_exists(program)) return {};
  return ffmpeg_decoders(program);
}

}  // namespace

ffmpeg_builder::InputFacts learn_input_facts(const request::PrepareFFmpegRequest& request,
                                             const WorkDirSource& work_dir) {
  ffmpeg_builder::InputFacts facts;
  const request::WatermarkOptions& watermark = request.options.watermarkOptions;
  if (!watermark.mediaWatermark || !watermark.watermarkFile) return facts;
  const auto stream = probe_first_video_stream(*watermark.watermarkFile);
  if (!stream) return facts;
  auto video = request::read_stream(*stream);
  if (!video) return facts;
  facts.watermark_video = std::move(*video);
  if (facts.watermark_video->alpha_mode) facts.decoders = work_dir_ffmpeg_decoders(work_dir);
  return facts;
}

}  // namespace rw::jobs
