/*
 * Checks the zoompan filter text that build_zoom_filter writes for random zoom segments on a
 * 1920x1080 output. Each test describes a source by frame rate, duration and speed, turns it into
 * an output timeline, and feeds the builder one of two random sources. One is a ScriptedRandom
 * whose values fix every draw; the other is the thread's real random source. scripted_zoom also
 * requires the script to be used up, so each expected string pins down exactly which values are
 * drawn and in what order.
 */
#include "ffmpeg_builder/zoom_filter.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "ffmpeg_builder/output_timeline.hpp"
#include "scripted_random.hpp"
#include "warning_capture.hpp"

namespace {

using rw::ffmpeg_builder::build_zoom_filter;
using rw::ffmpeg_builder::kMaxZoomSegments;
using rw::ffmpeg_builder::RandomSource;
using rw::ffmpeg_builder::thread_random_source;
using rw::ffmpeg_builder::testing::ScriptedRandom;
using rw::ffmpeg_builder::testing::WarningCapture;
using rw::request::RandomScalingOptions;

constexpr const char* kFallbackWarning =
    "Random scaling segment placement used fallback positions after max attempts.";

// The fields read as enabled, count segments, scales from 1 to 1.3 and segment lengths from 1 to 3
// seconds. This order is borne out by the cases below that reverse the scales or set
// segmentDurationMin and segmentDurationMax.
RandomScalingOptions zoom(std::int32_t count) {
  return {true, count, 1, 1.3, 1, 3};
}

// The defaults describe a 10 s clip at 30 fps played at normal speed, which output_timeline turns
// into 300 frames.
struct Source {
  std::optional<double> fps = 30;
  double duration = 10;
  double speed = 1;
};

std::optional<std::string> zoom_filter(const RandomScalingOptions& options, const Source& source,
                                       RandomSource& random) {
  rw::request::VideoInfo video;
  video.fps = source.fps;
  video.format.duration = source.duration;
  const auto timeline = rw::ffmpeg_builder::output_timeline(video, std::nullopt, source.speed);
  auto filter = build_zoom_filter(options, timeline, 1920, 1080, random);
  // A builder error fails the test here but still yields nullopt, the same as a request for no
  // filter. The expectation is therefore what tells the two apart.
  EXPECT_TRUE(filter.has_value()) << filter.error();
  return filter.value_or(std::nullopt);
}

std::optional<std::string> scripted_zoom(const RandomScalingOptions& options, const Source& source,
                                         const std::vector<double>& script) {
  ScriptedRandom random(script);
  auto filter = zoom_filter(options, source, random);
  // A value left over means the builder drew fewer times than the script assumes, so a matching
  // string would be a coincidence.
  EXPECT_EQ(random.left(), 0u);
  return filter;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search restarts one past each match, so overlapping occurrences are counted too.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(BuildZoomFilter, OneSegment) {
  // The draws, in order, are 2 s long, start at 1.5 s, scale 1.23456, x offset 0.1 and y offset
  // -0.25. At 30 fps that gives frames 45 to 104 (60 frames) and a ramp over 59 steps, with the
  // scale written to four decimals as 1.2346.
  EXPECT_EQ(scripted_zoom(zoom(1), {}, {2, 1.5, 1.23456, 0.1, -0.25}),
            "zoompan=z='if(between(on,45,104),1+(1.2346-1)*((on-45)/59.0000),1)':"
            "x='if(between(on,45,104),iw*((1-1/zoom)/2+0.1000*(1-1/zoom)),0)':"
            "y='if(between(on,45,104),ih*((1-1/zoom)/2+-0.2500*(1-1/zoom)),0)':"
            "d=1:s=1920x1080:fps=30.000");
}

TEST(BuildZoomFilter, TwoSegmentsSortedAndAnOverlapDrawnAgain) {
  const std::string expected =
      "zoompan=z='if(between(on,0,29),1+(1.2500-1)*((on-0)/29.0000),if(between(on,150,209),"
      "1+(1.1000-1)*((on-150)/59.0000),1))':"
      "x='if(between(on,0,29),iw*((1-1/zoom)/2+-0.4000*(1-1/zoom)),if(between(on,150,209),"
      "iw*((1-1/zoom)/2+0.0000*(1-1/zoom)),0))':"
      "y='if(between(on,0,29),ih*((1-1/zoom)/2+0.0500*(1-1/zoom)),if(between(on,150,209),"
      "ih*((1-1/zoom)/2+0.3000*(1-1/zoom)),0))':d=1:s=1920x1080:fps=30.000";
  // The first five values place a 2 s segment at 5 s (frames 150 to 209) and the next five a 1 s
  // segment at 0 s (frames 0 to 29). The filter lists them by start frame, not in draw order. The
  // second call shows that a rejected attempt still consumes its scale and both offsets.
  EXPECT_EQ(scripted_zoom(zoom(2), {}, {2, 5, 1.1, 0, 0.3, 1, 0, 1.25, -0.4, 0.05}), expected);
  // Frames 135 to 164 overlap 150 to 209: that attempt's values are dropped.
  EXPECT_EQ(scripted_zoom(zoom(2), {},
                          {2, 5, 1.1, 0, 0.3, 1, 4.5, 1.2, 0.2, 0.2, 1, 0, 1.25, -0.4, 0.05}),
            expected);
}

TEST(BuildZoomFilter, SegmentCountsAndTheCap) {
  const std::pair<std::int32_t, std::size_t> cases[] = {
      {0, 1}, {1, 1}, {-3, 1}, {2, 2}, {7, 7}, {kMaxZoomSegments + 1000, kMaxZoomSegments}};
  for (const auto& [count, segments] : cases) {
    auto options = zoom(count);
    options.segmentDurationMin = options.segmentDurationMax = 0.1;  // 3 frames: room for all
    Source long_source;
    long_source.duration = 600;
    // Real randomness is enough here, because 3-frame segments on 18000 frames leave room for
    // every count and only the number of segments is checked.
    const auto filter = zoom_filter(options, long_source, thread_random_source());
    ASSERT_TRUE(filter.has_value());
    EXPECT_EQ(occurrences(*filter, "between(on,"), 3 * segments) << count;
  }
}

TEST(BuildZoomFilter, NoFilter) {
  const struct {
    const char* name;
    RandomScalingOptions options;
    Source source;
  } cases[] = {
      {"scale range reversed", {true, 5, 1.5, 1.2, 1, 3}, {}},
      {"zero duration", zoom(5), {30, 0, 1}},
      {"negative duration", zoom(5), {30, -4, 1}},
      {"duration not a number", zoom(5), {30, std::nan(""), 1}},
      {"no whole frame", zoom(5), {30, 0.01, 1}},
  };
  // Each case must be refused before the builder draws anything. For example, 0.01 s at 30 fps is
  // 0.3 of a frame, too short for one whole frame.
  for (const auto& c : cases) {
    ScriptedRandom random({});
    EXPECT_EQ(zoom_filter(c.options, c.source, random), std::nullopt) << c.name;
    EXPECT_TRUE(random.draws().empty()) << c.name;
  }
}

TEST(BuildZoomFilter, ScalesBelowOneCountAsOne) {
  const auto filter = scripted_zoom({true, 1, 0.5, 0.8, 1, 3}, {}, {2, 1.5, 1, 0, 0});
  ASSERT_TRUE(filter.has_value());
  // Scales of 0.5 to 0.8 are raised to 1, so the scripted scale of 1 is written as 1.0000 and the
  // segment does not zoom.
  EXPECT_NE(filter->find("1+(1.0000-1)"), std::string::npos);
}

TEST(BuildZoomFilter, FrameRate) {
  const struct {
    std::optional<double> fps;
    const char* written;
    const char* first_segment;
  } cases[] = {
      {std::nullopt, "fps=30.000", "between(on,45,104)"},
      {0.5, "fps=1.000", "between(on,2,3)"},
      {std::nan(""), "fps=1.000", "between(on,2,3)"},
      {29.97, "fps=29.970", "between(on,45,104)"},
  };
  // A missing frame rate becomes 30, and a rate below 1 or NaN becomes 1. At 1 fps a 2 s segment
  // at 1.5 s covers frames 2 to 3, because the start rounds up from 1.5. At 29.97 fps the start of
  // 44.955 rounds to 45 and the length of 59.94 to 60, giving the same frames as at 30 fps.
  for (const auto& c : cases) {
    const auto filter = scripted_zoom(zoom(1), {c.fps, 10, 1}, {2, 1.5, 1.2, 0, 0});
    ASSERT_TRUE(filter.has_value());
    EXPECT_TRUE(filter->ends_with(c.written)) << *filter;
    EXPECT_NE(filter->find(c.first_segment), std::string::npos) << *filter;
  }
}

TEST(BuildZoomFilter, SpeedShortensTheTimeline) {
  // total 5 s, 150 frames: a 3 s segment may start no later than 2 s.
  ScriptedRandom random({3, 2, 1.2, 0, 0});
  const auto filter = zoom_filter(zoom(1), {30, 10, 2}, random);
  // The second draw, the start, may reach 5 s minus the 3 s duration. A start of 2 s with 90
  // frames then gives frames 60 to 149.
  EXPECT_EQ(random.draws()[1].high, 2);
  EXPECT_NE(filter.value_or("").find("between(on,60,149)"), std::string::npos);
}

TEST(BuildZoomFilter, FallbackOnAFullTimelineWarnsOnce) {
  WarningCapture warnings;
  // 1 s at 30 fps with segments of at least 1 s: every segment covers frames 0 to 29.
  std::vector<double> script = {1.1, 0, 0};
  for (int segment = 0; segment < 4; ++segment) {
    // The first segment draws only scale and offsets, since a 1 s timeline leaves no room to vary
    // duration or start. Each of the other four segments fails 50 attempts on the full timeline
    // and then falls back.
    for (int attempt = 0; attempt < 50; ++attempt) script.insert(script.end(), {1.2, 0.1, 0.1});
    script.insert(script.end(), {1.3, 0.2, 0.2});  // the fallback: no start draw, slack is 0
  }
  const auto filter = scripted_zoom(zoom(5), {30, 1, 1}, script);
  ASSERT_TRUE(filter.has_value());
  // Five segments each appear in z, x and y. The last of them in z is the final fallback with
  // scale 1.3, closed by five nested ifs.
  EXPECT_EQ(occurrences(*filter, "between(on,0,29)"), 15u);
  EXPECT_TRUE(filter->starts_with("zoompan=z='if(between(on,0,29),1+(1.1000-1)*"));
  EXPECT_NE(filter->find("1+(1.3000-1)*((on-0)/29.0000),1)))))'"), std::string::npos);
  // Four fallbacks in one call still log a single warning.
  EXPECT_EQ(warnings.messages(), std::vector<std::string>{kFallbackWarning});
}

TEST(BuildZoomFilter, ShortSegmentsSpanOneFrame) {
  // 0.1 s at 10 fps is one frame: len 1, and the start may go up to 9.9 s.
  ScriptedRandom random({9.9, 1.2, 0, 0});
  // Durations of 0.01 to 0.05 s are shorter than a frame at 10 fps and count as one frame. No
  // duration is drawn, and the start range ends at 9.9 s.
  const auto filter = zoom_filter({true, 1, 1, 1.3, 0.01, 0.05}, {10, 10, 1}, random);
  EXPECT_EQ(random.draws()[0].high, 9.9);
  // A start of 9.9 s is frame 99. The ramp divisor is written as 1.0000 for this one-frame
  // segment, where len - 1 would be 0.
  EXPECT_NE(filter.value_or("").find("between(on,99,99),1+(1.2000-1)*((on-99)/1.0000)"),
            std::string::npos);
}

TEST(BuildZoomFilter, EqualFallbackStartsKeepTheirOrder) {
  WarningCapture warnings;
  std::vector<double> script = {1, 0, 1.1, 0, 0};  // frames 0 to 29 first
  // The second segment fails every attempt on frame 0, then falls back to frame 0 again.
  for (int attempt = 0; attempt < 20; ++attempt) script.insert(script.end(), {1, 0, 1.2, 0, 0});
  script.insert(script.end(), {0, 1.3, 0, 0});
  const auto filter = scripted_zoom({true, 2, 1, 1.3, 1, 1.5}, {30, 10, 1}, script);
  ASSERT_TRUE(filter.has_value());
  // Both segments start at frame 0, and the one drawn first must stay first in the filter.
  EXPECT_LT(filter->find("1+(1.1000-1)"), filter->find("1+(1.3000-1)"));
  EXPECT_EQ(warnings.messages().size(), 1u);
}

}  // namespace
