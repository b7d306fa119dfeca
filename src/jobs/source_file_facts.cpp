#include "jobs/source_file_facts.hpp"

#include <charconv>

#include "ffmpeg_builder/source_picture.hpp"
#include "ffmpeg_builder/source_streams.hpp"
#include "jobs/decimal_text.hpp"
#include "jobs/per_file_cache.hpp"
#include "jobs/probe_video.hpp"
#include "jobs/source_timing.hpp"
#include "platform/run_process.hpp"

namespace rw::jobs {

namespace {

using ffmpeg_builder::Chapter;
using ffmpeg_builder::FieldOrder;
using ffmpeg_builder::SourceFrames;
using Json = nlohmann::ordered_json;

// Enough frames to pass a decoder's first, and few enough to cost next to nothing.
constexpr int kFlaggedFrames = 4;
// A second of picture from the start: seeking into the file would decode from the key frame
// before, which can cost more than the whole sample.
constexpr int kSampledFrames = 30;

// The field order that the file states for its picture, or nothing.
std::optional<FieldOrder> stated_order(const request::VideoInfo& video) {
  const auto picture = ffmpeg_builder::picture_stream(video);
  if (!picture) return std::nullopt;
  return ffmpeg_builder::stated_field_order(picture->stream->field_order);
}

// The picture is sampled unless the file states top field first and the decoder flags it so:
// an H.264 decoder that finds no picture timing messages flags every frame bottom field first,
// so only the top-first flag tells something of its own. This spares DVD and HD broadcast video
// a second FFmpeg run.
bool order_is_open(const SourceFrames& frames, std::optional<FieldOrder> stated) {
  const bool confirmed_top_first = frames.interlaced &&
                                   frames.flagged_order == FieldOrder::top_first &&
                                   stated == FieldOrder::top_first;
  return (frames.interlaced || stated) && !confirmed_top_first;
}

// The frames are interlaced when any of them is flagged so; the order is that of the first.
SourceFrames read_flags(const Json& frames) {
  SourceFrames read;
  for (const Json& frame : frames) {
    if (!frame.is_object() || frame.value("interlaced_frame", 0) != 1) continue;
    read.interlaced = true;
    read.flagged_order =
        frame.value("top_field_first", 0) == 1 ? FieldOrder::top_first : FieldOrder::bottom_first;
    break;
  }
  return read;
}

std::optional<double> seconds_of(const Json& chapter, const char* key) {
  const auto value = chapter.find(key);
  if (value == chapter.end() || !value->is_string()) return std::nullopt;
  return read_decimal_real(value->get_ref<const std::string&>());
}

// The chapters ffprobe lists with both times; those without are passed over.
std::vector<Chapter> read_chapters(const Json& listed) {
  std::vector<Chapter> chapters;
  for (const Json& chapter : listed) {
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

std::optional<FieldOrder> sampled_field_order(const std::string& path, const std::string& ffmpeg) {
  const auto ran = platform::run_process(
      ffmpeg, {"-hide_banner", "-nostdin", "-nostats", "-i", path, "-map", "0:V:0", "-frames:v",
               std::to_string(kSampledFrames), "-vf", "idet", "-f", "null", "-"});
  if (!ran || ran->exit_code != 0) return std::nullopt;
  return idet_field_order(ran->stderr_bytes);
}

}  // namespace

std::optional<FieldOrder> idet_field_order(std::string_view log) {
  static constexpr std::string_view kVerdict = "Multi frame detection:";
  const std::size_t at = log.rfind(kVerdict);
  if (at == std::string_view::npos) return std::nullopt;
  // "TFF:    51 BFF:     0 Progressive: ..."
  const auto count_after = [&](std::string_view label) -> std::optional<long> {
    const std::size_t found = log.find(label, at);
    if (found == std::string_view::npos) return std::nullopt;
    std::string_view rest = log.substr(found + label.size());
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    long count = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), count);
    if (error != std::errc()) return std::nullopt;
    return count;
  };
  const auto top = count_after("TFF:");
  const auto bottom = count_after("BFF:");
  if (!top || !bottom) return std::nullopt;
  if (*top > 0 && *top >= 3 * *bottom) return FieldOrder::top_first;
  if (*bottom > 0 && *bottom >= 3 * *top) return FieldOrder::bottom_first;
  return std::nullopt;
}

SourceFileFacts learn_source_file(const request::VideoInfo& video,
                                  const std::optional<std::string>& ffmpeg) {
  static PerFileCache<SourceFileFacts> known;
  const auto file = file_as_it_stands(video.path);
  if (!file) return {};
  if (auto found = known.find(*file)) return *found;
  const auto details = probe_source_details(video.path, kFlaggedFrames);
  if (!details) return {};
  SourceFileFacts facts{read_flags(details->frames), read_chapters(details->chapters),
                        learn_source_timing(video)};
  if (order_is_open(*facts.frames, stated_order(video))) {
    // Without an FFmpeg the order stays the file's; it is learnt in full once there is one.
    if (!ffmpeg) return facts;
    facts.frames->picture_order = sampled_field_order(video.path, *ffmpeg);
  }
  known.keep(*file, facts);
  return facts;
}

}  // namespace rw::jobs
