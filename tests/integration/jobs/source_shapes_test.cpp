// Jobs on sources shaped like users' files: odd sizes, other frame rates, portrait phone video,
// padded coded sizes, 10-bit and 4:4:4 pictures. Each output must be made at the size, length
// and pixel format that every player shows undistorted.

#include <filesystem>
#include <string>
#include <vector>

#include "jobs_fixture.hpp"
#include "platform/run_process.hpp"
#include "support/turned_clip.hpp"

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;

class SourceShapes : public ClipJobsTest {
 protected:
  static void SetUpTestSuite() {
    make_clip_folder("source-shapes");
    const std::vector<std::string> h264 = {"-c:v",      "libx264",  "-preset",
                                           "ultrafast", "-pix_fmt", "yuv420p"};
    make_clip("testsrc2=size=320x180:rate=30:duration=2", h264, "source.mp4");
    // A browser's screen recording and a capture card's AVI at odd sizes.
    // (testsrc, as testsrc2 rounds its size down to even.)
    make_clip(
        "testsrc=size=321x181:rate=30:duration=2",
        {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-pix_fmt", "yuv420p"},
        "odd.webm");
    make_clip("testsrc=size=161x121:rate=25:duration=1", {"-c:v", "mpeg4"}, "odd_clip.avi");
    // 4:3 clips at the rates users' other clips come in.
    for (const char* rate : {"24", "25", "60"}) {
      make_clip(std::string("testsrc2=size=160x120:duration=1:rate=") + rate, h264,
                std::string("clip") + rate + ".mp4");
    }
    // A phone's portrait video: stored landscape, red left half and blue right half, with a
    // quarter turn in its display matrix, so it shows red above blue (or blue above red).
    make_clip(
        "color=red:size=160x180:rate=30:duration=2[l];color=blue:size=160x180:rate=30:"
        "duration=2[r];[l][r]hstack",
        h264, "landscape.mp4");
    const auto turned = rw::test::copy_turned(clip("landscape.mp4"), clip("portrait.mp4"), 90);
    ASSERT_TRUE(turned) << turned.error();
    // HEVC codes 180 rows as 192; 10 bits and 4:4:4 are what phones and screen recorders give.
    make_clip("testsrc2=size=320x180:rate=30:duration=1",
              {"-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le"}, "hevc10.mp4");
    make_clip("testsrc2=size=320x180:rate=30:duration=1",
              {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv444p"}, "yuv444.mp4");
  }

  static Json zoom() {
    return {{"enableRandomScaling", true},
            {"segmentCount", 2},
            {"segmentDurationMin", 0.3},
            {"segmentDurationMax", 0.6}};
  }

  // One row of the output's first frame, each pixel 'R' where red leads, 'B' where blue does.
  static std::string first_frame_row(int row) {
    auto ran = rw::platform::run_process(
        "/usr/bin/ffmpeg", {"-v", "error", "-i", page_job_output(), "-vf",
                            "format=rgb24,crop=iw:1:0:" + std::to_string(row), "-frames:v", "1",
                            "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    EXPECT_TRUE(ran && ran->exit_code == 0) << (ran ? ran->stderr_bytes : ran.error());
    std::string colours;
    if (!ran) return colours;
    const std::string& rgb = ran->stdout_bytes;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
      const auto red = static_cast<unsigned char>(rgb[i]);
      const auto blue = static_cast<unsigned char>(rgb[i + 2]);
      colours += red > blue ? 'R' : 'B';
    }
    return colours;
  }
};

struct Shape {
  const char* name;  // for the trace
  std::string source;
  Json options;
  int width;
  int height;
};

TEST_F(SourceShapes, OutputsHaveEvenUprightUnstretchedSizes) {
  // A clip beside the source takes the source's height and keeps its shape, its width rounded
  // to even (161x121 at 180 rows: 239.5, so 240); below the source it takes its width.
  const Shape shapes[] = {
      {"odd source, defaults", "odd.webm", Json::object(), 320, 180},
      {"odd source, zoom", "odd.webm", {{"randomScalingOptions", zoom()}}, 320, 180},
      {"odd source beside an odd clip",
       "odd.webm",
       {{"videoConcatOptions", stack("odd_clip.avi", "horizontal")}},
       320 + 240,
       180},
      {"odd source above an even clip",
       "odd.webm",
       {{"videoConcatOptions", stack("clip25.mp4", "vertical")}},
       320,
       180 + 240},
      {"4:3 clip beside a 16:9 source",
       "source.mp4",
       {{"videoConcatOptions", stack("clip25.mp4", "horizontal")}},
       320 + 240,
       180},
      {"4:3 clip below a 16:9 source",
       "source.mp4",
       {{"videoConcatOptions", stack("clip25.mp4", "vertical")}},
       320,
       180 + 240},
      // The zoom after a stack keeps the source's size: that squeeze is the product's own.
      {"stack then zoom",
       "source.mp4",
       {{"videoConcatOptions", stack("clip24.mp4", "horizontal")},
        {"randomScalingOptions", zoom()}},
       320,
       180},
      {"portrait phone video, zoom", "portrait.mp4", {{"randomScalingOptions", zoom()}}, 180, 320},
      {"portrait phone video beside a 4:3 clip",
       "portrait.mp4",
       {{"videoConcatOptions", stack("clip25.mp4", "horizontal")}},
       180 + 426,
       320},
      {"HEVC with padded coded rows, zoom",
       "hevc10.mp4",
       {{"randomScalingOptions", zoom()}},
       320,
       180},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const auto out = run_page_job(clip(shape.source), shape.options);
    const Json video = first_video_stream(out);
    EXPECT_EQ(video.value("width", 0), shape.width);
    EXPECT_EQ(video.value("height", 0), shape.height);
  }
}

TEST_F(SourceShapes, PortraitVideoIsUpright) {
  for (const Json& options : {Json{{"randomScalingOptions", zoom()}},
                              Json{{"videoConcatOptions", stack("clip25.mp4", "horizontal")}}}) {
    SCOPED_TRACE(options.dump());
    const auto out = run_page_job(clip("portrait.mp4"), options);
    ASSERT_EQ(first_video_stream(out).value("height", 0), 320);
    // Turned once, the stored halves lie one above the other across the source's 180 columns.
    const std::string top = first_frame_row(80).substr(0, 180);
    const std::string bottom = first_frame_row(240).substr(0, 180);
    ASSERT_EQ(top.size(), 180u);
    ASSERT_EQ(bottom.size(), 180u);
    EXPECT_EQ(top, std::string(180, top[0]));
    EXPECT_EQ(bottom, std::string(180, top[0] == 'R' ? 'B' : 'R'));
  }
}

TEST_F(SourceShapes, StacksOfOtherFrameRatesEndAtTheRequestedLength) {
  // Without a common rate FFmpeg repeats frames without end; the limit stops such a job.
  for (const char* clip_name : {"clip24.mp4", "clip25.mp4", "clip60.mp4"}) {
    for (const char* mode : {"horizontal", "vertical"}) {
      SCOPED_TRACE(std::string(clip_name) + " " + mode);
      const auto out =
          run_page_job(clip("source.mp4"), {{"videoConcatOptions", stack(clip_name, mode)}},
                       std::chrono::seconds(60));
      const Json video = first_video_stream(out);
      EXPECT_EQ(video.value("r_frame_rate", ""), "30/1");
      EXPECT_EQ(video.value("nb_frames", ""), "60");
      EXPECT_NEAR(format_duration(out), 2.0, 0.05);
    }
  }
}

TEST_F(SourceShapes, SpeedChangesThePictureWithTheZoomOn) {
  for (const double speed : {0.8, 1.25}) {
    SCOPED_TRACE(speed);
    const auto out = run_page_job(
        clip("source.mp4"),
        {{"videoSpeedOptions", {{"adjustSpeed", true}, {"speedMin", speed}, {"speedMax", speed}}},
         {"randomScalingOptions", zoom()}});
    EXPECT_NEAR(duration_seconds(first_video_stream(out)), 2.0 / speed, 0.05);
  }
}

TEST_F(SourceShapes, EveryOutputIsEightBitFourTwoZero) {
  for (const char* source : {"yuv444.mp4", "hevc10.mp4", "odd.webm"}) {
    SCOPED_TRACE(source);
    const auto out = run_page_job(clip(source), Json::object());
    EXPECT_EQ(first_video_stream(out).value("pix_fmt", ""), "yuv420p");
  }
}

}  // namespace
