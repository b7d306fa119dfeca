#include "ffmpeg_builder/output_timeline.hpp"

#include <gtest/gtest.h>

namespace {

using rw::ffmpeg_builder::output_timeline;
using rw::ffmpeg_builder::SourceTiming;
using rw::ffmpeg_builder::StreamTiming;

// A 10 s source of a picture (stream 0) and a sound (stream 1) at an average of 30 frames a second.
rw::request::VideoInfo source() {
  rw::request::VideoInfo video;
  video.streams = {{"video", 640, 360}, {"audio", std::nullopt, std::nullopt}};
  video.format.duration = 10;
  video.fps = 30;
  return video;
}

SourceTiming timing(std::optional<StreamTiming> picture, std::optional<StreamTiming> sound) {
  SourceTiming timing;
  if (picture) timing.streams.emplace(0, *picture);
  if (sound) timing.streams.emplace(1, *sound);
  return timing;
}

// The rate a re-timed picture is set to: the source's average, or the rate of its busy parts
// where they step faster, as a recording that writes no frame while the screen is still does.
TEST(OutputTimeline, FrameRate) {
  const struct {
    const char* name;
    std::optional<double> fps;
    std::optional<SourceTiming> packets;
    double rate;
  } cases[] = {
      {"constant rate", 30, timing(StreamTiming{10, 1 / 30.0}, std::nullopt), 30},
      {"29.97", 30, timing(StreamTiming{10, 1001 / 30000.0}, std::nullopt), 30},
      {"stills: busy at 30, 16 on average", 16, timing(StreamTiming{10, 1 / 30.0}, std::nullopt),
       30},
      {"steps slower than the average", 30, timing(StreamTiming{10, 0.05}, std::nullopt), 30},
      {"steps that say nothing of a rate", 25, timing(StreamTiming{10, 0.001}, std::nullopt), 25},
      {"too few steps read", 16, timing(StreamTiming{10, std::nullopt}, std::nullopt), 16},
      {"packets not read", 16, std::nullopt, 16},
      {"sound steps only", 16, timing(std::nullopt, StreamTiming{10, 0.0213}), 16},
      {"rate not given", std::nullopt, std::nullopt, 30},
      {"a slideshow", 0, timing(StreamTiming{10, 3}, std::nullopt), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto video = source();
    video.fps = c.fps;
    EXPECT_EQ(output_timeline(video, c.packets, 1).frame_rate, c.rate);
  }
}

// The output lasts the stated length played at the speed, unless the picture and sound that can
// be read both end well before it (a download cut short): then it ends where they do.
TEST(OutputTimeline, Length) {
  const struct {
    const char* name;
    std::optional<double> file_start;
    std::optional<SourceTiming> packets;
    double source_length;
  } cases[] = {
      {"packets not read", std::nullopt, std::nullopt, 10},
      {"both to the end", std::nullopt, timing(StreamTiming{10.01, {}}, StreamTiming{9.99, {}}),
       10},
      {"last frame without its duration", std::nullopt,
       timing(StreamTiming{9.967, {}}, StreamTiming{10, {}}), 10},
      {"cut short", std::nullopt, timing(StreamTiming{3.07, {}}, StreamTiming{3.04, {}}), 3.07},
      {"picture ends early, sound goes on", std::nullopt,
       timing(StreamTiming{7, {}}, StreamTiming{10, {}}), 10},
      {"sound ends early, picture goes on", std::nullopt,
       timing(StreamTiming{10, {}}, StreamTiming{4, {}}), 10},
      {"only the picture read, cut short", std::nullopt, timing(StreamTiming{6, {}}, std::nullopt),
       6},
      {"on a clock from 1.4 s", 1.4, timing(StreamTiming{11.4, {}}, StreamTiming{11.38, {}}), 10},
      {"cut short, from 1.4 s", 1.4, timing(StreamTiming{4.4, {}}, StreamTiming{4.3, {}}), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto video = source();
    video.format.start_time = c.file_start;
    const auto at_speed_1 = output_timeline(video, c.packets, 1);
    EXPECT_NEAR(at_speed_1.source_length, c.source_length, 1e-9);
    EXPECT_EQ(at_speed_1.length, at_speed_1.source_length);
    EXPECT_NEAR(output_timeline(video, c.packets, 1.25).length, c.source_length / 1.25, 1e-9);
  }
}

}  // namespace
