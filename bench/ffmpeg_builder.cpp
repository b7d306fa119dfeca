// Cost of building one FFmpeg command line. Reference: the same call with every option off, in
// the same run; compare the others to it.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ffmpeg_builder/ffmpeg_args.hpp"
#include "ffmpeg_builder/zoom_filter.hpp"

namespace {

namespace fs = std::filesystem;
using rw::ffmpeg_builder::build_ffmpeg_args;
using rw::ffmpeg_builder::build_zoom_filter;
using rw::ffmpeg_builder::kMaxZoomSegments;
using rw::ffmpeg_builder::thread_random_source;

// A music folder of three files, as a user's folder might hold.
const fs::path& music_folder() {
  // Made once per process by the static initialiser and named by the process id, so that two
  // benchmark runs at once do not share it; each file holds a single byte, enough for it to exist,
  // and the folder is left behind.
  static const fs::path folder = [] {
    fs::path path = fs::temp_directory_path() / ("rw-bench-music-" + std::to_string(::getpid()));
    fs::create_directories(path);
    for (const char* name : {"a.mp3", "b.wav", "notes.txt"}) std::ofstream(path / name) << "x";
    return path;
  }();
  return folder;
}

// One 1920x1080 video stream and one audio stream with no size, 60 s at 30 fps, with a subtitle
// path; every option group keeps its default.
rw::request::PrepareFFmpegRequest plain_request() {
  rw::request::PrepareFFmpegRequest request;
  request.video.path = "/videos/clip.mp4";
  request.video.streams = {{"video", 1920, 1080}, {"audio", std::nullopt, std::nullopt}};
  request.video.format.duration = 60;
  request.video.fps = 30;
  request.video.subtitleInfo = rw::request::SubtitleInfo{"/videos/clip.srt"};
  request.outputPath = "/videos/out/clip_1.mp4";
  return request;
}

// Starts from plain_request and turns on each option group in turn; the music file is the folder
// itself, and the scrolling text holds a quote, a percent sign, a colon and parentheses,
// characters with a meaning of their own in FFmpeg filter text.
rw::request::PrepareFFmpegRequest every_option_on() {
  auto request = plain_request();
  auto& options = request.options;
  options.videoConcatOptions = {true, "/videos/other.mp4", "vertical"};
  options.audioOptions = rw::request::AudioOptions::defaults();
  options.audioOptions.addBackgroundMusic = true;
  options.audioOptions.musicFile = music_folder().string();
  options.audioOptions.adjustVolume = true;
  options.watermarkOptions = rw::request::WatermarkOptions::defaults();
  options.watermarkOptions.mediaWatermark = true;
  options.watermarkOptions.watermarkFile = "/videos/logo.png";
  options.watermarkOptions.watermarkPosition = "custom";
  options.subtitleOptions = rw::request::SubtitleOptions::defaults();
  options.subtitleOptions.hardcodingSubtitle = true;
  options.scrollingTextOptions = rw::request::ScrollingTextOptions::defaults();
  options.scrollingTextOptions.enable = true;
  options.scrollingTextOptions.text = "It's 50% off: today (only)";
  options.scrollingTextOptions.enableBackground = true;
  options.scrollingTextOptions.scrolling = true;
  options.videoEffectsOptions = rw::request::VideoEffectsOptions::defaults();
  options.videoEffectsOptions.videoFadeEffect = true;
  options.metadataOptions.metadataMode = "custom";
  options.metadataOptions.customMetadata = nlohmann::ordered_json{{"title", "Trip"}};
  options.metadataOptions.customFields = std::vector<rw::request::CustomField>{{"artist", "Ann"}};
  options.videoSpeedOptions = rw::request::VideoSpeedOptions::defaults();
  options.videoSpeedOptions.adjustSpeed = true;
  options.randomScalingOptions = rw::request::RandomScalingOptions::defaults();
  options.randomScalingOptions.enableRandomScaling = true;
  return request;
}

// The request is built before the loop, so only build_ffmpeg_args is timed; DoNotOptimize keeps
// its result from being thrown away.
void BM_Reference_EveryOptionOff(benchmark::State& state) {
  const auto request = plain_request();
  for (auto _ : state) benchmark::DoNotOptimize(build_ffmpeg_args(request));
}
BENCHMARK(BM_Reference_EveryOptionOff);

// Minus the reference, this is what the options themselves cost.
void BM_BuildFFmpegArgs_EveryOptionOn(benchmark::State& state) {
  const auto request = every_option_on();
  for (auto _ : state) benchmark::DoNotOptimize(build_ffmpeg_args(request));
}
BENCHMARK(BM_BuildFFmpegArgs_EveryOptionOn);

// The placement alone, on a 60 s source; at the cap the timeline still has room for every
// segment, and with 3 s segments on a 5 s source nearly every placement falls back.
void BM_ZoomPlacement(benchmark::State& state) {
  // range(0) is the segment count and range(1) the source length in seconds.
  const std::int32_t count = static_cast<std::int32_t>(state.range(0));
  const double duration = static_cast<double>(state.range(1));
  const rw::request::RandomScalingOptions options{true, count, 1, 1.3, 1, 3};
  // At speed 1 the output is as long as the source.
  const rw::ffmpeg_builder::OutputTimeline timeline{
      .speed = 1, .source_length = duration, .length = duration, .frame_rate = 30};
  // A new thread_random_source in each iteration, so each call places segments anew.
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        build_zoom_filter(options, timeline, 1920, 1080, thread_random_source()));
  }
}
// Ten segments on 60 s, the cap on 600 s, then both counts squeezed onto 5 s.
BENCHMARK(BM_ZoomPlacement)
    ->Args({10, 60})
    ->Args({kMaxZoomSegments, 600})
    ->Args({10, 5})
    ->Args({kMaxZoomSegments, 5});

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
