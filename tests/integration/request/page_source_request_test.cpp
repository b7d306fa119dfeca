/*
 * Checks that a source entry as the page keeps it reads into the same request as one holding only
 * the keys the reader takes. The test makes a small clip with audio and a quarter turn, probes it,
 * wraps the probe reply with page-only keys, and sends both the full and the reduced entry through
 * JSON text before reading. The two requests must compare equal, and the video's streams,
 * duration, start time and frame rate must match the clip that was made.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "jobs/probe_video.hpp"
#include "platform/json_value.hpp"
#include "platform/run_process.hpp"
#include "request/read_request.hpp"
#include "support/turned_clip.hpp"

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;

// A source as the page keeps it: the probe's reply copied beside the page's own keys.
Json page_entry(const rw::jobs::VideoInfo& probed, const std::string& preview_path) {
  // The probe's reply supplies the copied keys; id, errorMessage, url and previewPath are keys the
  // page adds.
  const Json reply = rw::jobs::video_info_to_json(probed);
  Json entry = {{"name", reply["name"]},
                {"path", reply["path"]},
                {"id", "a1b2c3"},
                {"corrupted", reply["corrupted"]},
                {"errorMessage", ""},
                {"url", "asset://localhost/" + probed.path},
                {"format", reply["format"]},
                {"fps", reply["fps"]},
                {"streams", reply["streams"]},
                {"previewPath", preview_path}};
  return entry;
}

// The same source reduced to the keys the reader takes (the rotation from side data or tags).
Json bare_entry(const Json& entry) {
  // codec_type is always kept and each listed key only when the stream has it, so the audio stream
  // gets no empty picture keys.
  Json streams = Json::array();
  for (const Json& stream : entry["streams"]) {
    Json bare = {{"codec_type", stream["codec_type"]}};
    for (const char* key :
         {"coded_width", "coded_height", "width", "height", "pix_fmt", "side_data_list", "tags",
          "codec_name", "color_primaries", "color_transfer", "color_space", "color_range",
          "field_order", "sample_aspect_ratio", "avg_frame_rate", "start_time", "disposition",
          "channels", "channel_layout"}) {
      if (stream.contains(key)) bare[key] = stream[key];
    }
    streams.push_back(bare);
  }
  // format is cut down to duration and start_time, which drops the tags the full entry carries.
  return {
      {"path", entry["path"]},
      {"streams", streams},
      {"format",
       {{"duration", entry["format"]["duration"]}, {"start_time", entry["format"]["start_time"]}}},
      {"fps", entry["fps"]}};
}

// What reaches the host: the page's request written out as text and parsed again.
std::expected<rw::request::PrepareFFmpegRequest, std::string> read_as_sent(const Json& video) {
  // Only adjustSpeed is given for speed, so the speedMin of 0.8 checked below comes from the
  // reader itself.
  const Json request = {{"video", video},
                        {"isPreview", true},
                        {"outputPath", "/tmp/preview_clip.mp4"},
                        {"options", {{"videoSpeedOptions", {{"adjustSpeed", false}}}}}};
  // Dumping to text and parsing again gives the reader numbers and strings as they arrive from the
  // page, not as held in memory.
  const auto parsed = rw::platform::parse_json_text(request.dump());
  if (!parsed) return std::unexpected(parsed.error());
  return rw::request::read_prepare_ffmpeg_request(*parsed);
}

TEST(PageSourceRequest, AProbedSourceReadsAsIfThePageKeysWereNotThere) {
  const fs::path folder = fs::temp_directory_path() / ("rw-request-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string clip = (folder / "clip.mp4").string();
  const std::string unturned = (folder / "unturned.mp4").string();
  // Half a second at 10 frames a second is five 64x48 frames; -shortest ends the file with the
  // shorter input.
  const auto made = rw::platform::run_process(
      "/usr/bin/ffmpeg",
      {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=0.5", "-f",
       "lavfi", "-i", "sine=duration=0.5", "-shortest", "-c:v", "mpeg4", "-c:a", "aac", unturned});
  ASSERT_TRUE(made && made->exit_code == 0) << (made ? made->stderr_bytes : made.error());
  // A phone's quarter turn, in the display matrix.
  const auto turned = rw::test::copy_turned(unturned, clip, 90);
  ASSERT_TRUE(turned) << turned.error();

  const auto probed = rw::jobs::probe_video(clip, "clip.mp4");
  ASSERT_FALSE(probed.corrupted) << probed.error_message;
  const Json entry = page_entry(probed, (folder / "preview_clip.mp4").string());
  // These prove the full entry really carries keys the bare one lacks and gives duration as a
  // string, so the equality below means the reader ignores the extras and reads the string.
  ASSERT_TRUE(entry["format"].contains("tags"));
  ASSERT_TRUE(entry["format"]["duration"].is_string());

  const auto full = read_as_sent(entry);
  ASSERT_TRUE(full.has_value()) << full.error();
  const auto bare = read_as_sent(bare_entry(entry));
  ASSERT_TRUE(bare.has_value()) << bare.error();
  EXPECT_EQ(*full, *bare);

  const rw::request::VideoInfo& video = full->video;
  EXPECT_EQ(video.path, clip);
  ASSERT_EQ(video.streams.size(), 2u);
  // The expected stream sets every field the reader fills for this clip; a field left out must
  // stay at its default for the comparison to pass.
  rw::request::Stream picture{"video", 64, 48};
  picture.width = 64;
  picture.height = 48;
  picture.pix_fmt = "yuv420p";
  // The quarter turn written into the display matrix must come back as a rotation of 90.
  picture.rotation = 90;
  picture.codec_name = "mpeg4";
  picture.sample_aspect_ratio = "1:1";
  picture.start_time = 0;
  EXPECT_EQ(video.streams[0], picture);
  EXPECT_EQ(video.streams[1].codec_type, "audio");
  // The audio stream has no coded size, so the field stays empty rather than zero.
  EXPECT_FALSE(video.streams[1].coded_width.has_value());
  EXPECT_NEAR(video.format.duration, 0.5, 0.1);
  EXPECT_EQ(video.format.start_time, 0);
  // The frame rate read equals the 10 the clip was made at.
  EXPECT_EQ(video.fps, 10.0);
  EXPECT_FALSE(video.subtitleInfo.has_value());
  EXPECT_TRUE(full->isPreview);
  EXPECT_EQ(full->options.videoSpeedOptions.speedMin, 0.8);
  fs::remove_all(folder);
}

}  // namespace
