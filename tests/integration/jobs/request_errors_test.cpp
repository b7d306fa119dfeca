/*
 * Tests that prepare_ffmpeg_args and execute_ffmpeg reject a request they cannot use before any
 * FFmpeg starts, and that both commands give the same error text. The fixture installs a fake
 * FFmpeg that creates the mark file when run, so the mark's absence shows that nothing was
 * started.
 */
#include <filesystem>

#include "jobs/job_commands.hpp"
#include "jobs_fixture.hpp"
#include "platform/app_paths.hpp"

namespace {

using Json = nlohmann::ordered_json;
using Records = std::vector<std::string>;

// Builds a request with a fixed path, output and 2 s duration around the given streams, so each
// test varies only the streams.
Json request_with_streams(const Json& streams) {
  return {{"video",
           {{"path", "/in/clip.mp4"}, {"streams", streams}, {"format", {{"duration", "2.0"}}}}},
          {"outputPath", "/out/clip_1.mp4"},
          {"options", Json::object()}};
}

// An FFmpeg that leaves a mark when it is started.
class RequestErrors : public JobsTest {
 protected:
  void SetUp() override {
    JobsTest::SetUp();
    install_fake_ffmpeg("touch '" + mark().string() + "'\n");
  }
  static std::filesystem::path mark() { return scratch() / "started"; }
};

TEST_F(RequestErrors, UnreadableRequestFailsBothCommandsAndStartsNothing) {
  // A string, a number and an empty object all fail to parse, and execute_ffmpeg returns the same
  // error as prepare_ffmpeg_args.
  for (const Json& data : {Json("text"), Json(42), Json::object()}) {
    auto prepared = rw::jobs::prepare_ffmpeg_args(data, kWorkDir);
    ASSERT_FALSE(prepared) << data.dump();
    EXPECT_TRUE(prepared.error().starts_with("Failed to parse request: ")) << prepared.error();
    auto executed = rw::jobs::execute_ffmpeg(data, kWorkDir);
    ASSERT_FALSE(executed);
    EXPECT_EQ(executed.error(), prepared.error());
  }
  EXPECT_EQ(rw::jobs::prepare_ffmpeg_args(Json("text"), kWorkDir).error(),
            "Failed to parse request: invalid type: string \"text\", expected struct "
            "PrepareFFmpegRequest");
  // Three records, one per execute_ffmpeg call: it logs its start even when parsing then fails,
  // while prepare_ffmpeg_args logs nothing.
  EXPECT_EQ(new_log_records(), Records(3, "INFO Starting FFmpeg execution"));
  EXPECT_FALSE(std::filesystem::exists(mark()));
}

TEST_F(RequestErrors, BuilderErrorPassesUnchanged) {
  const Json data = request_with_streams({{{"codec_type", "audio"}}});
  // With no video stream, the builder's own message comes back without a prefix.
  EXPECT_EQ(rw::jobs::prepare_ffmpeg_args(data, kWorkDir).error(), "No video stream found");
  EXPECT_EQ(rw::jobs::execute_ffmpeg(data, kWorkDir).error(), "No video stream found");
  EXPECT_EQ(new_log_records(), Records{"INFO Starting FFmpeg execution"});
  EXPECT_FALSE(std::filesystem::exists(mark()));
}

TEST_F(RequestErrors, EachPreparationDrawsAfresh) {
  const Json data = request_with_streams(
      {{{"codec_type", "video"}, {"coded_width", 320}, {"coded_height", 240}}});
  auto first = rw::jobs::prepare_ffmpeg_args(data, kWorkDir);
  auto second = rw::jobs::prepare_ffmpeg_args(data, kWorkDir);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->front(), "-hide_banner");
  EXPECT_EQ(first->back(), "/out/clip_1.mp4");
  // Two preparations of one request give different arguments, so each call draws its own values.
  EXPECT_NE(*first, *second);
  EXPECT_EQ(new_log_records(), Records{});
}

}  // namespace
