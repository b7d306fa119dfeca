/*
 * The work directory is asked for once. The FFmpeg path found in it is shared by the source probe
 * and the decoder query, so both go without FFmpeg when the directory or program is missing. The
 * source is always probed; chapters and the watermark are learnt only under their own conditions.
 */
#include "jobs/job_input_facts.hpp"

#include "ffmpeg_builder/metadata_args.hpp"
#include "jobs/chapters_file.hpp"
#include "jobs/ffmpeg_decoders.hpp"
#include "jobs/probe_video.hpp"
#include "jobs/source_file_facts.hpp"
#include "platform/file_system.hpp"
#include "request/read_request.hpp"

namespace rw::jobs {

namespace {

// The FFmpeg that runs the job, where it is installed.
std::optional<std::string> work_dir_ffmpeg(const std::expected<std::string, std::string>& folder) {
  if (!folder) return std::nullopt;
  std::string program = ffmpeg_program_path(*folder);
  if (!platform::path_exists(program)) return std::nullopt;
  return program;
}

void learn_watermark(const request::WatermarkOptions& watermark,
                     const std::optional<std::string>& ffmpeg, ffmpeg_builder::InputFacts& facts) {
  // Nothing is learnt unless both mediaWatermark and watermarkFile are set.
  if (!watermark.mediaWatermark || !watermark.watermarkFile) return;
  const auto stream = probe_first_video_stream(*watermark.watermarkFile);
  if (!stream) return;
  auto video = request::read_stream(*stream);
  if (!video) return;
  facts.watermark_video = std::move(*video);
  // Decoders are asked only for a watermark with an alpha mode and an installed FFmpeg, since the
  // first query starts a process.
  if (facts.watermark_video->alpha_mode && ffmpeg) facts.decoders = ffmpeg_decoders(*ffmpeg);
}

}  // namespace

ffmpeg_builder::InputFacts learn_input_facts(const request::PrepareFFmpegRequest& request,
                                             const WorkDirSource& work_dir) {
  ffmpeg_builder::InputFacts facts;
  const auto folder = work_dir();
  const std::optional<std::string> ffmpeg = work_dir_ffmpeg(folder);
  SourceFileFacts source = learn_source_file(request.video, ffmpeg);
  facts.source_frames = source.frames;
  facts.source_timing = std::move(source.timing);
  // Chapters and the path for their file are set together, so chapters never come without a place
  // to write them.
  if (ffmpeg_builder::keeps_source_metadata(request.options.metadataOptions) && folder) {
    facts.source_chapters = std::move(source.chapters);
    facts.chapters_file = ChaptersFile::new_path(*folder);
  }
  learn_watermark(request.options.watermarkOptions, ffmpeg, facts);
  return facts;
}

}  // namespace rw::jobs
