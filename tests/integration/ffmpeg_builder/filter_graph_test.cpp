/*
 * Builds FFmpeg arguments from requests that cover each option group alone and all of them
 * together, and checks that the system's FFmpeg accepts the resulting graph. A shared Media set of
 * tiny generated inputs is made once and reused across runs. base_request fills every option group
 * with its defaults, and small helpers each switch on one feature. Each case applies one
 * Combination to the base request, swaps the output path for the null muxer and runs FFmpeg,
 * printing the bracketed arguments and the tail of the report on failure.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "ffmpeg_builder/ffmpeg_args.hpp"
#include "ffmpeg_builder/zoom_filter.hpp"
#include "run_ffmpeg.hpp"

namespace {

namespace fs = std::filesystem;
using rw::ffmpeg_builder::build_ffmpeg_args;
using rw::ffmpeg_builder::kMaxZoomSegments;
using rw::ffmpeg_builder::testing::run_ffmpeg;
using rw::ffmpeg_builder::testing::tail;
using rw::request::PrepareFFmpegRequest;

// Tiny media for every input the builder can add. The names hold characters that the filter
// graph escapes. Made once per build folder and shared by the test processes, which run side by
// side: the first one makes them under a lock, the others wait for it.
struct Media {
  // The folder lives under the build folder rather than a temp folder, so media made once also
  // serves later runs.
  fs::path folder = fs::path(RW_BINARY_DIR) / "test-media" / "ffmpeg_builder";
  std::string source = (folder / "source.mp4").string();
  std::string silent = (folder / "silent.mp4").string();
  std::string clip = (folder / "clip, [2].mp4").string();
  fs::path music_folder = folder / "music";
  std::string song = (music_folder / "tone.wav").string();
  std::string logo = (folder / "logo.png").string();
  std::string subtitles = (folder / "it's: subs.srt").string();

  Media() {
    fs::create_directories(music_folder);
    // Every process opens the same lock file, and flock blocks until no other process holds it. So
    // only the first process makes the media, and the rest find `.made` once it is released.
    const int lock = ::open((folder / ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    ::flock(lock, LOCK_EX);
    // `.made` is written last, after every other file, so its presence means the whole set is
    // complete.
    if (!fs::exists(folder / ".made")) make();
    ::close(lock);  // releases the lock
  }

  // One FFmpeg run with four lavfi inputs writes all five outputs. Inputs 0 (160×120, 30 fps, 1 s)
  // and 1 (1 s sine) make the source, 0 alone makes the silent copy, and input 2 (96×72, 25 fps)
  // makes the clip. Input 1 alone makes the wav, and a single frame of the half-transparent RGBA
  // input 3 makes the logo.
  void make() const {
    std::vector<std::string> args = {"-hide_banner", "-y",
                                     "-f",           "lavfi",
                                     "-i",           "testsrc=s=160x120:r=30:d=1",
                                     "-f",           "lavfi",
                                     "-i",           "sine=d=1",
                                     "-f",           "lavfi",
                                     "-i",           "testsrc2=s=96x72:r=25:d=1",
                                     "-f",           "lavfi",
                                     "-i",           "color=c=red@0.5:s=32x32:d=1,format=rgba"};
    // Appends the options and then the file name, so each output takes the options placed just
    // before it.
    auto output = [&](std::initializer_list<std::string> options, const std::string& file) {
      args.insert(args.end(), options);
      args.push_back(file);
    };
    output({"-map", "0:v", "-map", "1:a", "-c:v", "libx264", "-preset", "ultrafast"}, source);
    output({"-map", "0:v", "-c:v", "libx264", "-preset", "ultrafast"}, silent);
    output({"-map", "2:v", "-c:v", "libx264", "-preset", "ultrafast"}, clip);
    output({"-map", "1:a"}, song);
    output({"-map", "3:v", "-frames:v", "1"}, logo);
    const auto made = run_ffmpeg(args);
    // On failure the assert returns before `.made` is written, so a later run makes the media
    // again.
    ASSERT_EQ(made.exit_code, 0) << tail(made.stderr_bytes);
    std::ofstream(subtitles) << "1\n00:00:00,000 --> 00:00:01,000\nHello, it's me: 中文\n";
    std::ofstream(folder / ".made") << "made";
  }
};

const Media& media() {
  // A function-local static, built on first use and once per process, before any request names a
  // media file.
  static const Media made;
  return made;
}

// A request for the 1 s source with every group as the page sends it.
PrepareFFmpegRequest base_request() {
  PrepareFFmpegRequest request;
  request.video.path = media().source;
  // The streams match the generated source: 160×120 video, plus audio with no size.
  request.video.streams = {{"video", 160, 120}, {"audio", std::nullopt, std::nullopt}};
  request.video.format.duration = 1;
  request.video.fps = 30;
  request.outputPath = "unused.mp4";
  auto& options = request.options;
  options.videoConcatOptions = rw::request::VideoConcatOptions::defaults();
  options.audioOptions = rw::request::AudioOptions::defaults();
  options.watermarkOptions = rw::request::WatermarkOptions::defaults();
  options.subtitleOptions = rw::request::SubtitleOptions::defaults();
  options.scrollingTextOptions = rw::request::ScrollingTextOptions::defaults();
  options.videoEffectsOptions = rw::request::VideoEffectsOptions::defaults();
  options.metadataOptions = rw::request::MetadataOptions::defaults();
  options.videoSpeedOptions = rw::request::VideoSpeedOptions::defaults();
  options.randomScalingOptions = rw::request::RandomScalingOptions::defaults();
  return request;
}

void concat(PrepareFFmpegRequest& r, const char* mode) {
  // A null mode leaves the direction unset; the horizontal case passes null.
  r.options.videoConcatOptions = {true, media().clip,
                                  mode ? std::optional<std::string>(mode) : std::nullopt};
}
void music(PrepareFFmpegRequest& r, const std::string& file) {
  r.options.audioOptions.addBackgroundMusic = true;
  r.options.audioOptions.musicFile = file;
}
void speed(PrepareFFmpegRequest& r) {
  r.options.videoSpeedOptions.adjustSpeed = true;
}
void watermark(PrepareFFmpegRequest& r, const char* position) {
  auto& w = r.options.watermarkOptions;
  w.mediaWatermark = true;
  w.watermarkFile = media().logo;
  w.watermarkPosition = position;
  w.customX = 75;
  w.customY = 20;
}
void subtitles(PrepareFFmpegRequest& r) {
  r.video.subtitleInfo = rw::request::SubtitleInfo{media().subtitles};
  r.options.subtitleOptions = {true, 18, "#FFAA00"};
}
void text(PrepareFFmpegRequest& r, bool scrolling, const char* direction) {
  auto& t = r.options.scrollingTextOptions;
  t.enable = true;
  // The text carries quotes, a percent sign, brackets, braces, separators, a backslash, a %{pts}
  // expansion and CJK, all of which must survive escaping.
  t.text = "It's 50% off: [now], {a=b}? (c;d) \\ %{pts} 中文";
  t.enableBackground = true;
  t.backgroundOpacity = 0.4;
  t.scrolling = scrolling;
  t.scrollDirection = direction;
}
void fades(PrepareFFmpegRequest& r) {
  r.options.videoEffectsOptions.videoFadeEffect = true;
}
void zoom(PrepareFFmpegRequest& r, std::int32_t count) {
  auto& z = r.options.randomScalingOptions;
  z.enableRandomScaling = true;
  z.segmentCount = count;
  // Segments are short so that several can fall within the 1 s source.
  z.segmentDurationMin = 0.1;
  z.segmentDurationMax = 0.3;
}
void metadata(PrepareFFmpegRequest& r) {
  r.options.metadataOptions.metadataMode = "custom";
  r.options.metadataOptions.customMetadata =
      nlohmann::ordered_json::parse(R"({"title": "It's: a, b=c", "n": 1})");
  r.options.metadataOptions.customFields =
      std::vector<rw::request::CustomField>{{"comment", "50% [x]"}};
}

struct Combination {
  const char* name;
  std::function<void(PrepareFFmpegRequest&)> change;
};

// gtest calls this to print a parameter, so failures show the combination's name instead of raw
// struct bytes.
void PrintTo(const Combination& combination, std::ostream* out) {
  *out << combination.name;
}

class FilterGraph : public ::testing::TestWithParam<Combination> {};

TEST_P(FilterGraph, RealFFmpegAcceptsIt) {
  PrepareFFmpegRequest request = base_request();
  GetParam().change(request);
  auto args = build_ffmpeg_args(request);
  ASSERT_TRUE(args.has_value()) << args.error();
  // build_ffmpeg_args puts the output path last. Replacing it with `-f null -` makes FFmpeg run
  // the whole graph without writing a file.
  args->pop_back();  // the output path
  args->insert(args->end(), {"-f", "null", "-"});
  const auto result = run_ffmpeg(*args);
  std::string command;
  // Brackets around each argument make embedded spaces and empty arguments visible in the failure
  // message.
  for (const std::string& arg : *args) command += " [" + arg + "]";
  EXPECT_EQ(result.exit_code, 0) << command << "\n" << tail(result.stderr_bytes);
}

// Test names come from each Combination's name, so the names must stay unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Options, FilterGraph,
    ::testing::Values(
        Combination{"every_option_off", [](auto&) {}}, Combination{"speed", speed},
        Combination{"concat_horizontal", [](auto& r) { concat(r, nullptr); }},
        Combination{"concat_vertical", [](auto& r) { concat(r, "vertical"); }},
        Combination{"music_file", [](auto& r) { music(r, media().song); }},
        Combination{"music_folder_volume_speed",
                    [](auto& r) {
                      // The music option is given the folder, which holds only tone.wav.
                      music(r, media().music_folder.string());
                      r.options.audioOptions.adjustVolume = true;
                      speed(r);
                    }},
        Combination{"music_on_silent_source",
                    [](auto& r) {
                      r.video.path = media().silent;
                      // Removing the audio entry keeps the stream list in step with the silent
                      // file.
                      r.video.streams.pop_back();
                      music(r, media().song);
                    }},
        Combination{"silent_source_with_speed",
                    [](auto& r) {
                      r.video.path = media().silent;
                      r.video.streams.pop_back();
                      speed(r);
                    }},
        Combination{"watermark_default", [](auto& r) { watermark(r, "bottom-right"); }},
        Combination{"watermark_custom", [](auto& r) { watermark(r, "custom"); }},
        Combination{"watermark_center", [](auto& r) { watermark(r, "center"); }},
        Combination{"subtitles", subtitles},
        Combination{"text_fixed", [](auto& r) { text(r, false, "right"); }},
        Combination{"text_up", [](auto& r) { text(r, true, "up"); }},
        Combination{"text_down", [](auto& r) { text(r, true, "down"); }},
        Combination{"text_left", [](auto& r) { text(r, true, "left"); }},
        Combination{"text_right", [](auto& r) { text(r, true, "right"); }},
        Combination{"fades", fades},
        Combination{"zoom_several_segments", [](auto& r) { zoom(r, 4); }},
        Combination{"zoom_at_the_cap", [](auto& r) { zoom(r, kMaxZoomSegments); }},
        Combination{"metadata_custom", metadata},
        Combination{"metadata_remove",
                    [](auto& r) { r.options.metadataOptions.metadataMode = "remove"; }},
        Combination{"everything",
                    [](auto& r) {
                      // Turns on every group at once, with speed applied last.
                      concat(r, "vertical");
                      music(r, media().music_folder.string());
                      r.options.audioOptions.adjustVolume = true;
                      watermark(r, "custom");
                      subtitles(r);
                      text(r, true, "left");
                      fades(r);
                      zoom(r, 3);
                      metadata(r);
                      speed(r);
                    }}),
    [](const ::testing::TestParamInfo<Combination>& info) { return std::string(info.param.name); });

}  // namespace
