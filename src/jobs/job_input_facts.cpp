#include "jobs/job_input_facts.hpp"

#include "ffmpeg_builder/metadata_args.hpp"
#include "jobs/decimal_text.hpp"
#include "jobs/ffmpeg_decoders.hpp"
#include "jobs/probe_video.hpp"
#include "platform/file_system.hpp"
#include "request/read_request.hpp"

namespace rw::jobs {

namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> work_dir_ffmpeg_decoders(const WorkDirSource& work_dir) {
  const auto folder = work_dir();
  if (!folder) return {};
  const std::string program = ffmpeg_program_path(*folder);
  if (!platform::path_exists(program)) return {};
  return ffmpeg_decoders(program);
}

void learn_watermark(const request::PrepareFFmpegRequest& request, const WorkDirSource& work_dir,
                     ffmpeg_builder::InputFacts& facts) {
  const request::WatermarkOptions& watermark = request.options.watermarkOptions;
  if (!watermark.mediaWatermark || !watermark.watermarkFile) return;
  const auto stream = probe_first_video_stream(*watermark.watermarkFile);
  if (!stream) return;
  auto video = request::read_stream(*stream);
  if (!video) return;
  facts.watermark_video = std::move(*video);
  if (facts.watermark_video->alpha_mode) facts.decoders = work_dir_ffmpeg_decoders(work_dir);
}

std::optional<double> seconds_of(const Json& chapter, const char* key) {
  const auto value = chapter.find(key);
  if (value == chapter.end() || !value->is_string()) return std::nullopt;
  return read_decimal_real(value->get_ref<const std::string&>());
}

// The chapters ffprobe lists with both times; those without are passed over.
std::optional<std::vector<ffmpeg_builder::Chapter>> source_chapters(const std::string& path) {
  const auto listed = probe_chapters(path);
  if (!listed) return std::nullopt;
  std::vector<ffmpeg_builder::Chapter> chapters;
  for (const Json& chapter : *listed) {
    if (!chapter.is_object()) continue;
    const auto start = seconds_of(chapter, "start_time");
    const auto end = seconds_of(chapter, "end_time");
    if (!start || !end) continue;
    std::optional<std::string> title;
    const Json tags = chapter.value("tags", Json::object());
    if (const auto found = tags.find("title"); found != tags.end() && found->is_string()) {
      title = found->get<std::string>();
    }
    chapters.push_back({*start, *end, std::move(title)});
  }
  return chapters;
}

}  // namespace

ffmpeg_builder::InputFacts learn_input_facts(const request::PrepareFFmpegRequest& request,
                                             const WorkDirSource& work_dir) {
  ffmpeg_builder::InputFacts facts;
  learn_watermark(request, work_dir, facts);
  if (ffmpeg_builder::keeps_source_metadata(request.options.metadataOptions)) {
    facts.source_chapters = source_chapters(request.video.path);
  }
  return facts;
}

}  // namespace rw::jobs
