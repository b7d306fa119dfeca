#include "jobs/source_frames.hpp"

#include <charconv>
#include <map>
#include <mutex>
#include <tuple>

#include "ffmpeg_builder/number_format.hpp"
#include "ffmpeg_builder/source_picture.hpp"
#include "jobs/probe_video.hpp"
#include "platform/file.hpp"
#include "platform/run_process.hpp"

namespace rw::jobs {

namespace {

using ffmpeg_builder::FieldOrder;
using ffmpeg_builder::SourceFrames;
using Json = nlohmann::ordered_json;

// Enough frames to pass a decoder's first, and few enough to cost next to nothing.
constexpr int kFlaggedFrames = 4;
// Two seconds of a 25 fps picture, from a quarter into the file, past a title or a black start.
constexpr int kSampledFrames = 50;

bool states_fields(const request::VideoInfo& video) {
  for (const request::Stream& stream : video.streams) {
    if (stream.codec_type == "video") {
      return ffmpeg_builder::stated_field_order(stream.field_order).has_value();
    }
  }
  return false;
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

std::optional<FieldOrder> sampled_field_order(const request::VideoInfo& video,
                                              const std::string& ffmpeg) {
  const auto ran = platform::run_process(
      ffmpeg,
      {"-hide_banner", "-nostdin", "-nostats", "-ss",
       ffmpeg_builder::format_fixed(video.format.duration / 4, 3), "-i", video.path, "-map",
       "0:v:0", "-frames:v", std::to_string(kSampledFrames), "-vf", "idet", "-f", "null", "-"});
  if (!ran || ran->exit_code != 0) return std::nullopt;
  return idet_field_order(ran->stderr_bytes);
}

using FileKey = std::tuple<std::string, std::uint64_t, std::int64_t>;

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

std::optional<SourceFrames> learn_source_frames(const request::VideoInfo& video,
                                                const std::optional<std::string>& ffmpeg) {
  static std::mutex mutex;
  static std::map<FileKey, SourceFrames> known;
  const auto info = platform::path_info(video.path, true);
  if (!info) return std::nullopt;
  const FileKey key{video.path, info->size, info->modified_ns};
  {
    const std::lock_guard lock(mutex);
    if (const auto found = known.find(key); found != known.end()) return found->second;
  }
  const auto flags = probe_first_frames_fields(video.path, kFlaggedFrames);
  if (!flags) return std::nullopt;
  SourceFrames frames = read_flags(*flags);
  if (frames.interlaced || states_fields(video)) {
    // Without an FFmpeg the order stays the file's; it is learnt in full once there is one.
    if (!ffmpeg) return frames;
    frames.picture_order = sampled_field_order(video, *ffmpeg);
  }
  const std::lock_guard lock(mutex);
  known.insert_or_assign(key, frames);
  return frames;
}

}  // namespace rw::jobs
