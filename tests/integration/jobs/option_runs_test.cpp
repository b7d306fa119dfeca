/*
 * Runs one page job per option group on small clips that the suite makes once, and checks the
 * probe of each output: which streams it has, its frame size, its duration and its metadata tags,
 * plus the rules for writing where a file already stands. Each run goes through run_page_job,
 * which removes the earlier output first, so every check reads only the file its own job made.
 */
#include <cmath>
#include <filesystem>
#include <fstream>

#include "jobs/job_commands.hpp"
#include "jobs/probe_video.hpp"
#include "jobs_fixture.hpp"
#include "platform/app_paths.hpp"

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;

// Small real clips, made once: a 320x240 two-second source with sound and a title, one without
// sound, a second clip of another size, a tone and a watermark picture.
class OptionRuns : public ClipJobsTest {
 protected:
  // make_clip_folder must come first, since clip() resolves names under the folder it sets.
  static void SetUpTestSuite() {
    make_clip_folder("option-runs");
    // The sine input is cut by -shortest to the picture's second, and the title set here is what
    // AllOptionsOffGiveVideoAndSound expects to survive.
    run_system_ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-f",
                       "lavfi", "-i", "sine=duration=1", "-shortest", "-metadata",
                       "title=Source title", clip("source.mp4")});
    run_system_ffmpeg(
        {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", clip("silent.mp4")});
    run_system_ffmpeg(
        {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", clip("second.mp4")});
    // The song lasts 3 s, longer than any source, so the tests also show that music does not
    // lengthen the output.
    run_system_ffmpeg({"-f", "lavfi", "-i", "sine=frequency=220:duration=3", clip("song.m4a")});
    // The color source has no end, so -frames:v 1 writes one picture.
    run_system_ffmpeg(
        {"-f", "lavfi", "-i", "color=red:size=64x64", "-frames:v", "1", clip("mark.png")});
  }

  rw::jobs::VideoInfo run_job(const Json& options, const std::string& source = "source.mp4") {
    return run_page_job(clip(source), options);
  }

  // The kinds come in the order the probe lists the streams, so tests comparing with {"video",
  // "audio"} also check the order.
  static std::vector<std::string> codec_types(const rw::jobs::VideoInfo& info) {
    std::vector<std::string> types;
    for (const Json& stream : info.streams.value_or(Json::array()))
      types.push_back(stream["codec_type"]);
    return types;
  }
  static Json tags(const rw::jobs::VideoInfo& info) {
    // A probe with no format, or a format with no tags, gives an empty object.
    return info.format.value_or(Json::object()).value("tags", Json::object());
  }
};

TEST_F(OptionRuns, AllOptionsOffGiveVideoAndSound) {
  auto out = run_job(Json::object());
  EXPECT_EQ(codec_types(out), (std::vector<std::string>{"video", "audio"}));
  EXPECT_EQ(first_video_stream(out)["width"], 320);
  EXPECT_NEAR(format_duration(out), 1.0, 0.1);
  EXPECT_EQ(tags(out).value("title", ""), "Source title");
}

TEST_F(OptionRuns, OnlyAPreviewReplacesAFileAtItsOutputPath) {
  const std::string output = page_job_output();
  const Json batch_job = page_job_request(clip("source.mp4"), Json::object());
  const std::string own = "the user's own file";
  std::ofstream(output) << own;
  // execute_ffmpeg is called directly, without run_page_job's removal, so the existing file
  // reaches the batch check and the exact error text is compared.
  auto refused = rw::jobs::execute_ffmpeg(batch_job, kWorkDir);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Output file already exists: " + output);
  // An unchanged size shows the user's file was not written over.
  EXPECT_EQ(fs::file_size(output), own.size());

  // A link, even one to nothing, is not written through.
  fs::remove(output);
  const fs::path target = scratch() / "target.mp4";
  // The link points at a file that does not exist, yet the job is still refused and nothing
  // appears at the target.
  fs::create_symlink(target, output);
  EXPECT_FALSE(rw::jobs::execute_ffmpeg(batch_job, kWorkDir));
  EXPECT_FALSE(fs::exists(target));

  // A batch output that FFmpeg fails on leaves no empty file that would take the name.
  fs::remove(output);
  Json failing_job = batch_job;
  // Only the path in the probed record changes, so the request passes the output checks and FFmpeg
  // itself fails.
  failing_job["video"]["path"] = clip("no-such-source.mp4");
  const auto failed = rw::jobs::execute_ffmpeg(failing_job, kWorkDir);
  ASSERT_TRUE(failed) << failed.error();
  EXPECT_NE(failed->code, 0);
  // symlink_status also catches a dangling link or an empty file left at the name.
  EXPECT_FALSE(fs::exists(fs::symlink_status(output)));

  std::ofstream(output) << own;
  // The same request with isPreview true writes over the user's file, and the probe checks that
  // the result is readable video.
  const auto preview = rw::jobs::execute_ffmpeg(
      page_job_request(clip("source.mp4"), Json::object(), true), kWorkDir);
  ASSERT_TRUE(preview) << preview.error();
  EXPECT_EQ(preview->code, 0) << preview->stderr_text;
  EXPECT_FALSE(rw::jobs::probe_video(output, "out.mp4").corrupted);
}

TEST_F(OptionRuns, SpeedWithMusicShortensTheOutput) {
  auto out = run_job(
      {{"videoSpeedOptions", {{"adjustSpeed", true}, {"speedMin", 1.25}, {"speedMax", 1.25}}},
       {"audioOptions", {{"addBackgroundMusic", true}, {"musicFile", clip("song.m4a")}}}});
  EXPECT_EQ(codec_types(out), (std::vector<std::string>{"video", "audio"}));
  // One second played at 1.25 lasts 1 / 1.25 = 0.8 s, within 0.06 s, even with 3 s of music added.
  EXPECT_NEAR(format_duration(out), 1.0 / 1.25, 0.06);
}

TEST_F(OptionRuns, ConcatenationSetsTheFrameSize) {
  struct Case {
    std::string mode;
    int width;
    int height;
  };
  // The 160x120 clip keeps its shape: at the source's height beside it, at its width below it.
  const Case cases[] = {{"horizontal", 320 + 320, 240}, {"vertical", 320, 240 + 240}};
  for (const Case& c : cases) {
    auto out = run_job({{"videoConcatOptions",
                         {{"enableConcat", true},
                          {"concatVideoPath", clip("second.mp4")},
                          {"concatMode", c.mode}}}});
    EXPECT_EQ(first_video_stream(out)["width"], c.width) << c.mode;
    EXPECT_EQ(first_video_stream(out)["height"], c.height) << c.mode;
  }
}

TEST_F(OptionRuns, WatermarkTextAndZoomRun) {
  // Each case turns on one option group; the text holds non-ASCII letters, a colon, a comma, a
  // percent sign and quotes, and each run must keep the source's width and duration.
  const Json cases[] = {
      {{"watermarkOptions",
        {{"mediaWatermark", true},
         {"watermarkFile", clip("mark.png")},
         {"watermarkPosition", "center"}}}},
      {{"scrollingTextOptions",
        {{"enable", true},
         {"text", "Hello, 世界: 100% 'quoted'"},
         {"enableBackground", true},
         {"scrolling", true},
         {"scrollDirection", "left"}}}},
      {{"scrollingTextOptions", {{"enable", true}, {"text", "Fixed"}}}},
      {{"randomScalingOptions",
        {{"enableRandomScaling", true},
         {"segmentCount", 2},
         {"segmentDurationMin", 0.3},
         {"segmentDurationMax", 0.6}}}},
      {{"videoEffectsOptions", {{"videoFadeEffect", true}}}},
  };
  for (const Json& options : cases) {
    auto out = run_job(options);
    EXPECT_EQ(first_video_stream(out)["width"], 320) << options.dump();
    EXPECT_NEAR(format_duration(out), 1.0, 0.1) << options.dump();
  }
}

TEST_F(OptionRuns, MetadataRemoveAndCustom) {
  // The "remove" mode drops the source's title.
  auto removed = run_job({{"metadataOptions", {{"metadataMode", "remove"}}}});
  EXPECT_FALSE(tags(removed).contains("title"));

  // A custom entry with an empty value is left out, and customFields adds arbitrary keys as
  // key/value pairs.
  auto custom = run_job({{"metadataOptions",
                          {{"metadataMode", "custom"},
                           {"customMetadata", {{"title", "Mine"}, {"comment", ""}}},
                           {"customFields", {{{"key", "artist"}, {"value", "Me"}}}}}}});
  EXPECT_EQ(tags(custom).value("title", ""), "Mine");
  EXPECT_EQ(tags(custom).value("artist", ""), "Me");
  EXPECT_FALSE(tags(custom).contains("comment"));
}

TEST_F(OptionRuns, MusicOnASilentSource) {
  // Music on a source without sound still gives an audio stream, and the 3 s song is cut to the
  // video's second.
  auto out =
      run_job({{"audioOptions", {{"addBackgroundMusic", true}, {"musicFile", clip("song.m4a")}}}},
              "silent.mp4");
  EXPECT_EQ(codec_types(out), (std::vector<std::string>{"video", "audio"}));
  EXPECT_NEAR(format_duration(out), 1.0, 0.1);
}

}  // namespace
