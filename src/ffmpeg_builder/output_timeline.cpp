#include "ffmpeg_builder/output_timeline.hpp"

#include <algorithm>
#include <cmath>

#include "ffmpeg_builder/number_format.hpp"
#include "ffmpeg_builder/source_streams.hpp"

namespace rw::ffmpeg_builder {

namespace {

// A picture stepping faster than this is taken for timestamps that say nothing of its rate.
constexpr double kMaxFrameRate = 120;
// A source whose picture and sound both end this much before its stated length is cut short.
constexpr double kCutShort = 0.25;

std::optional<StreamTiming> timing_of(const std::optional<SourceStream>& stream,
                                      const std::optional<SourceTiming>& timing) {
  if (!stream || !timing) return std::nullopt;
  const auto found = timing->streams.find(stream->index);
  if (found == timing->streams.end()) return std::nullopt;
  return found->second;
}

// The source's whole frames per second, at least 1, or 30 when the probe gave none; for a
// source of variable rate, the rate of its busy parts, where they step faster than its average.
double frame_rate(const request::VideoInfo& video, const std::optional<StreamTiming>& picture) {
  // fmax takes 1 when fps is NaN.
  const double stated = video.fps ? std::fmax(*video.fps, 1.0) : 30.0;
  if (!picture || !picture->typical_step || !(*picture->typical_step > 0)) return stated;
  const double busy = std::round(1 / *picture->typical_step);
  return busy > stated && busy <= kMaxFrameRate ? busy : stated;
}

// The stated length, or less where the picture and sound that can be read both end well before
// it: a download cut short plays as far as it goes.
double source_length(const request::VideoInfo& video, const std::optional<StreamTiming>& picture,
                     const std::optional<StreamTiming>& sound) {
  const double stated = video.format.duration;
  if (!picture && !sound) return stated;
  const double end = std::max(picture ? picture->end : 0.0, sound ? sound->end : 0.0);
  const double readable = end - video.format.start_time.value_or(0);
  return readable < stated - kCutShort ? std::max(readable, 0.0) : stated;
}

}  // namespace

OutputTimeline output_timeline(const request::VideoInfo& video,
                               const std::optional<SourceTiming>& timing, double speed) {
  const std::optional<StreamTiming> picture = timing_of(picture_stream(video), timing);
  const std::optional<StreamTiming> sound = timing_of(sound_stream(video), timing);
  OutputTimeline timeline;
  timeline.speed = speed;
  timeline.source_length = source_length(video, picture, sound);
  timeline.length = speed == 1.0 ? timeline.source_length : timeline.source_length / speed;
  timeline.frame_rate = frame_rate(video, picture);
  return timeline;
}

std::vector<std::string> picture_speed_filters(const OutputTimeline& timeline) {
  if (timeline.speed == 1.0) return {};
  return {"setpts=" + format_real(1 / timeline.speed) + "*PTS"};
}

std::vector<std::string> frame_grid_filters(const OutputTimeline& timeline) {
  // zoompan numbers the frames it is given from 0 at its own rate, whatever their times, and a
  // speed change moves every frame off the rate's grid, so every frame of the output is made: a
  // picture that starts late holds its first frame until it comes, and the last frame is kept
  // where its time rounds to the end, then held. So a slideshow's few frames and a still keep
  // their times; "-t" ends the hold where the source's own picture and sound end.
  return {"fps=" + format_real(timeline.frame_rate) + ":start_time=0:eof_action=pass",
          "tpad=stop_mode=clone:stop=-1"};
}

std::vector<std::string> sound_timing_filters() {
  // atempo times its output on from its first sample, so a sound that starts after the file, or
  // a hole between its packets, would close up while the picture keeps its time: silence fills
  // them first, for holes from 10 ms up (aresample's own threshold is 0.1 s). atempo also gives
  // every sound half its window early, 1/48 s of the source's time: it is moved that much later.
  return {"aresample=async=1:min_hard_comp=0.01:first_pts=0",
          "adelay=delays=" + format_real(1000.0 / 48) + ":all=1"};
}

std::string tempo_filter(const OutputTimeline& timeline) {
  return "atempo=" + format_real(timeline.speed);
}

}  // namespace rw::ffmpeg_builder
