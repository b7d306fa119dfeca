/*
 * Builds a zoompan filter that zooms in on random stretches of the output. build_zoom_filter
 * checks its inputs and derives a Timeline of frame counts and drawing ranges; Placement draws
 * each segment's span, scale and offsets, retrying on overlap and falling back to an unchecked
 * place; zoompan_filter writes the sorted segments as nested ifs on the output frame number. An
 * inverted scale range, an output without frames or no placed segment gives no filter rather than
 * an error.
 */
#include "ffmpeg_builder/zoom_filter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ffmpeg_builder/builder_warnings.hpp"
#include "ffmpeg_builder/number_format.hpp"
#include "ffmpeg_builder/range_check.hpp"

namespace rw::ffmpeg_builder {

namespace {

struct ZoomSegment {
  double scale;
  double offset_x;
  double offset_y;
  std::int32_t start_frame;
  std::int32_t end_frame;  // inclusive
};

// The output's frame timeline and the ranges segments are drawn from.
struct Timeline {
  double fps;
  double total;  // seconds
  std::int32_t total_frames;
  double min_duration;
  double max_duration;
  double slack;  // latest start of a shortest segment
  double scale_low;
  double scale_high;

  // Rounds to the nearest frame; NaN gives 0 and values beyond int32 are clamped before the cast.
  // At 30 fps, 2.51 s gives 75.
  std::int32_t frames(double seconds) const {
    const double rounded = std::round(seconds * fps);
    if (std::isnan(rounded)) return 0;
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(rounded, double{kMin}, double{kMax}));
  }

  // Frames from `start_frame` for `seconds` (at least one), cut at the last frame.
  std::int32_t end_frame(std::int32_t start_frame, double seconds) const {
    std::int64_t length = frames(seconds);
    // A length that rounds to zero or one frame spans one frame, its end being its start.
    if (length < 2) length = 1;
    // In 64 bits so start plus length cannot overflow: start 290 with 30 frames in a 300-frame
    // output ends at 299.
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(start_frame + length - 1, std::int64_t{total_frames} - 1));
  }
};

class Placement {
 public:
  Placement(const Timeline& timeline, std::int32_t count, RandomSource& random)
      : timeline_(timeline), count_(count), random_(random) {}

  // The accepted segments sorted by start frame; sets `fallback_used`.
  std::vector<ZoomSegment> run() {
    // Each segment gets ten tries per segment requested: with 3 segments, 30 tries each.
    const std::int32_t attempt_limit = count_ * 10;
    for (std::int32_t segment = 0; segment < count_; ++segment) {
      bool placed = false;
      for (std::int32_t attempt = 0; attempt < attempt_limit && !placed; ++attempt) {
        placed = try_place();
      }
      if (!placed) place_fallback();
    }
    // Sorted so that the nested ifs test the earliest segment first; the stable sort keeps equal
    // starts, which fallbacks can give, in placement order.
    std::ranges::stable_sort(accepted_, {}, &ZoomSegment::start_frame);
    return std::move(accepted_);
  }

  bool fallback_used = false;

 private:
  bool try_place() {
    double length = timeline_.min_duration;
    double latest_start = timeline_.slack;
    // With a fixed length the latest start is the precomputed slack; otherwise the length is drawn
    // first and the start drawn so the segment ends by the output's end.
    if (timeline_.max_duration > timeline_.min_duration) {
      length = random_.real_in(timeline_.min_duration, timeline_.max_duration);
      latest_start = std::max(timeline_.total - length, 0.0);
    }
    const double start = latest_start > 0 ? random_.real_in(0, latest_start) : 0;
    const std::int32_t start_frame = timeline_.frames(start);
    if (start_frame >= timeline_.total_frames) return false;
    const ZoomSegment segment = draw_segment(start_frame, timeline_.end_frame(start_frame, length));
    if (overlaps_accepted(segment)) return false;
    accepted_.push_back(segment);
    return true;
  }

  // Accepted without the overlap test; left out when its start falls beyond the timeline.
  void place_fallback() {
    // Takes the shortest length and skips the overlap test, so it can overlap accepted segments.
    const double start = timeline_.slack > 0 ? random_.real_in(0, timeline_.slack) : 0;
    const std::int32_t start_frame = timeline_.frames(start);
    if (start_frame >= timeline_.total_frames) return;
    accepted_.push_back(
        draw_segment(start_frame, timeline_.end_frame(start_frame, timeline_.min_duration)));
    fallback_used = true;
  }

  ZoomSegment draw_segment(std::int32_t start_frame, std::int32_t end_frame) {
    ZoomSegment segment{};
    // Offsets within ±0.4 keep the window inside the frame: x puts its left edge at (0.5 + offset)
    // of the spare width iw*(1-1/zoom), so 0.4 gives 0.9 of it.
    segment.scale = random_.real_in(timeline_.scale_low, timeline_.scale_high);
    segment.offset_x = random_.real_in(-0.4, 0.4);
    segment.offset_y = random_.real_in(-0.4, 0.4);
    segment.start_frame = start_frame;
    segment.end_frame = end_frame;
    return segment;
  }

  bool overlaps_accepted(const ZoomSegment& candidate) const {
    return std::ranges::any_of(accepted_, [&](const ZoomSegment& other) {
      // Ends are inclusive, so segments sharing a single frame overlap.
      return other.start_frame <= candidate.end_frame && other.end_frame >= candidate.start_frame;
    });
  }

  const Timeline& timeline_;
  std::int32_t count_;
  RandomSource& random_;
  std::vector<ZoomSegment> accepted_;
};

// zoompan's z, x and y: nested ifs over the segments, keyed on the output frame number "on".
std::string zoompan_filter(const std::vector<ZoomSegment>& segments, std::int32_t width,
                           std::int32_t height, double fps) {
  std::string z = "z='";
  std::string x = "x='";
  std::string y = "y='";
  for (const ZoomSegment& segment : segments) {
    const std::string start = std::to_string(segment.start_frame);
    const std::string condition =
        "if(between(on," + start + "," + std::to_string(segment.end_frame) + "),";
    // Over a segment the zoom rises linearly from 1 at its first frame to `scale` at its last; a
    // one-frame segment divides by 1, not 0.
    const double length =
        segment.end_frame > segment.start_frame ? segment.end_frame - segment.start_frame : 1;
    z += condition + "1+(" + format_fixed(segment.scale, 4) + "-1)*((on-" + start + ")/" +
         format_fixed(length, 4) + "),";
    x += condition + "iw*((1-1/zoom)/2+" + format_fixed(segment.offset_x, 4) + "*(1-1/zoom)),";
    y += condition + "ih*((1-1/zoom)/2+" + format_fixed(segment.offset_y, 4) + "*(1-1/zoom)),";
  }
  // One closing parenthesis per if; outside every segment the zoom is 1 and x and y are 0, the
  // whole frame.
  const std::string closing(segments.size(), ')');
  z += "1" + closing + "'";
  x += "0" + closing + "'";
  y += "0" + closing + "'";
  // d=1 makes one output frame of each input frame, so "on" counts the output's frames.
  return "zoompan=" + z + ":" + x + ":" + y + ":d=1:s=" + std::to_string(width) + "x" +
         std::to_string(height) + ":fps=" + format_fixed(fps, 3);
}

std::expected<void, std::string> check_zoom_inputs(const request::RandomScalingOptions& options,
                                                   double duration, double speed, double total) {
  if (auto ok = check_finite("scaleMin", options.scaleMin); !ok) return ok;
  if (auto ok = check_finite("scaleMax", options.scaleMax); !ok) return ok;
  // Only infinity is tested here; a NaN total fails the later total > 0 test, which gives no
  // filter.
  if (std::isinf(total)) {
    return std::unexpected("Invalid output duration: duration " + format_real(duration) +
                           " at speed " + format_real(speed) + " is not finite");
  }
  return {};
}

}  // namespace

std::expected<std::optional<std::string>, std::string> build_zoom_filter(
    const request::RandomScalingOptions& options, const OutputTimeline& output, std::int32_t width,
    std::int32_t height, RandomSource& random) {
  const double total = output.length;
  if (auto ok = check_zoom_inputs(options, output.source_length, output.speed, total); !ok) {
    return std::unexpected(ok.error());
  }
  Timeline timeline{};
  // fmax takes the other operand when one is NaN, which is the "counts as" rule of each bound.
  timeline.scale_low = std::fmax(options.scaleMin, 1.0);
  timeline.scale_high = std::fmax(options.scaleMax, 1.0);
  if (timeline.scale_high < timeline.scale_low || !(total > 0)) return std::nullopt;
  timeline.fps = output.frame_rate;
  timeline.total = total;
  timeline.total_frames = timeline.frames(total);
  if (timeline.total_frames <= 0) return std::nullopt;
  // Segment lengths lie between 0.1 s and the total; a maximum below the minimum is raised to it.
  timeline.min_duration = std::fmin(total, std::fmax(options.segmentDurationMin, 0.1));
  timeline.max_duration =
      std::fmin(total, std::fmax(options.segmentDurationMax, timeline.min_duration));
  timeline.slack = std::max(total - timeline.min_duration, 0.0);

  // Zero or a negative count still places one segment.
  const std::int32_t count = std::clamp(options.segmentCount, 1, kMaxZoomSegments);
  Placement placement(timeline, count, random);
  const std::vector<ZoomSegment> segments = placement.run();
  if (placement.fallback_used) warn_zoom_fallback_used();
  if (segments.empty()) return std::nullopt;
  return zoompan_filter(segments, width, height, timeline.fps);
}

}  // namespace rw::ffmpeg_builder
