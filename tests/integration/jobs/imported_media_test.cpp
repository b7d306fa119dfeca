// Jobs on files users import that carry more than a picture and a length: a transparent WebM
// logo, a browser's recording that states no length, phone HDR with its colour description,
// chapters, sound that a still picture or a sound-first MOV carries under music, and a
// download's embedded cover picture stored before its video.

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "jobs_fixture.hpp"
#include "platform/run_process.hpp"

namespace {

using Json = nlohmann::ordered_json;

// Copies an MP4 whose moov box holds its user data (where FFmpeg puts a cover picture) after its
// tracks with that user data moved before them, as some taggers write it: readers then list the
// cover as the file's first stream. The boxes keep their sizes, so every offset still holds.
void copy_with_user_data_first(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  const auto box_size = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(file[at]) << 24 |
                                    static_cast<unsigned char>(file[at + 1]) << 16 |
                                    static_cast<unsigned char>(file[at + 2]) << 8 |
                                    static_cast<unsigned char>(file[at + 3]));
  };
  std::string out;
  for (std::size_t at = 0; at + 8 <= file.size(); at += box_size(at)) {
    ASSERT_GE(box_size(at), 8u);
    if (file.compare(at + 4, 4, "moov") != 0) {
      out += file.substr(at, box_size(at));
      continue;
    }
    std::string header, user_data, rest;
    for (std::size_t child = at + 8; child < at + box_size(at); child += box_size(child)) {
      const std::string box = file.substr(child, box_size(child));
      const std::string type = box.substr(4, 4);
      (type == "mvhd" ? header : type == "udta" ? user_data : rest) += box;
    }
    ASSERT_FALSE(user_data.empty());
    out += file.substr(at, 8) + header + user_data + rest;
  }
  std::ofstream(to, std::ios::binary) << out;
}

// Chapter titles with every character that an FFMETADATA text gives a meaning; the second ends in
// a backslash, after which FFmpeg's reader takes the line break for part of the title.
const std::vector<std::string> kHardTitles = {"key=value; #hash \\back\\slash",
                                              "two\nlines\r\n#not a comment\\", "Ünïcödé 中文 ;="};

// A recorded course of ten minutes in `count` titled chapters.
std::string lectures(int count) {
  return fmt::format("lectures{:04}.mkv", count);
}

struct Rgb {
  int red;
  int green;
  int blue;
};

class ImportedMedia : public ClipJobsTest {
 protected:
  static void SetUpTestSuite() {
    make_clip_folder("imported-media");
    run_system_ffmpeg({"-f", "lavfi", "-i", "color=blue:size=320x180:rate=30:duration=1", "-c:v",
                       "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", clip("blue.mp4")});
    // Logos as animation tools export them: a yellow box on a transparent 320x180 frame.
    const std::string logo =
        "color=black:size=320x180:rate=25:duration=1,format=rgba,geq=r=255:g=255:b=0:"
        "a='if(between(X,80,240)*between(Y,45,135),255,0)'";
    for (const char* codec : {"libvpx-vp9", "libvpx"}) {
      run_system_ffmpeg({"-f", "lavfi", "-i", logo, "-c:v", codec, "-pix_fmt", "yuva420p",
                         "-auto-alt-ref", "0", clip(std::string(codec) + ".webm")});
    }
    // What a browser's MediaRecorder saves: WebM written as a stream, without a length or cues.
    auto recorded = rw::platform::run_process(
        "/usr/bin/ffmpeg",
        {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=2", "-f",
         "lavfi", "-i", "sine=duration=2", "-c:v", "libvpx", "-deadline", "realtime", "-c:a",
         "libopus", "-f", "webm", "pipe:1"});
    ASSERT_TRUE(recorded && recorded->exit_code == 0);
    std::ofstream(clip("recording.webm"), std::ios::binary) << recorded->stdout_bytes;
    // A raw H.264 stream has no timestamps at all.
    run_system_ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=1", "-c:v",
                       "libx264", "-preset", "ultrafast", "-f", "h264", clip("stream.h264")});
    // Phone HDR: 10-bit HEVC, BT.2020 primaries and matrix, HLG transfer. FFmpeg 7 takes the
    // description from the frames, FFmpeg 5 from the output options.
    run_system_ffmpeg({"-f", "lavfi", "-i",
                       "testsrc2=size=320x180:rate=30:duration=1,setparams=color_primaries=bt2020:"
                       "color_trc=arib-std-b67:colorspace=bt2020nc",
                       "-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=error",
                       "-pix_fmt", "yuv420p10le", "-color_primaries", "bt2020", "-color_trc",
                       "arib-std-b67", "-colorspace", "bt2020nc", clip("hlg.mp4")});
    run_system_ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=1", "-c:v",
                       "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                       clip("untagged.mp4")});
    // A podcast: one picture a second over 20 s of voice; a MOV whose first stream is its
    // sound; and music shorter than either, so that it loops.
    const auto with_h264 = [](std::vector<std::string> args, const std::string& name) {
      args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
      args.push_back(clip(name));
      run_system_ffmpeg(args);
    };
    with_h264({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=1:duration=20", "-f", "lavfi", "-i",
               "sine=frequency=300:duration=20"},
              "podcast.mp4");
    with_h264({"-f", "lavfi", "-i", "sine=frequency=300:duration=4", "-f", "lavfi", "-i",
               "testsrc2=size=320x180:rate=30:duration=4", "-map", "0:a", "-map", "1:v", "-c:a",
               "pcm_s16le"},
              "sound_first.mov");
    run_system_ffmpeg({"-f", "lavfi", "-i", "sine=frequency=500:duration=3", clip("music.m4a")});
    // A download with its red cover picture stored before its green video, and a song with
    // nothing but its cover under an .mp4 name.
    run_system_ffmpeg(
        {"-f", "lavfi", "-i", "color=red:size=320x320", "-frames:v", "1", clip("cover.jpg")});
    run_system_ffmpeg({"-i",
                       clip("cover.jpg"),
                       "-f",
                       "lavfi",
                       "-i",
                       "color=green:size=640x360:rate=30:duration=2",
                       "-f",
                       "lavfi",
                       "-i",
                       "sine=duration=2",
                       "-map",
                       "0:v",
                       "-map",
                       "1:v",
                       "-map",
                       "2:a",
                       "-c:v:0",
                       "mjpeg",
                       "-disposition:v:0",
                       "attached_pic",
                       "-c:v:1",
                       "libx264",
                       "-preset",
                       "ultrafast",
                       "-pix_fmt",
                       "yuv420p",
                       clip("cover_last.mp4")});
    copy_with_user_data_first(clip("cover_last.mp4"), clip("covered.mp4"));
    run_system_ffmpeg({"-i", clip("cover.jpg"), "-f", "lavfi", "-i", "sine=duration=2", "-map",
                       "0:v", "-map", "1:a", "-c:v", "mjpeg", "-disposition:v:0", "attached_pic",
                       clip("song_last.mp4")});
    copy_with_user_data_first(clip("song_last.mp4"), clip("song.mp4"));
    // A Matroska file with three titled chapters.
    std::ofstream(clip("chapters.txt"))
        << ";FFMETADATA1\n"
        << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=Intro\n"
        << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Middle\n"
        << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=3000\ntitle=End\n";
    with_h264({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=3", "-f", "lavfi", "-i",
               "sine=duration=3", "-i", clip("chapters.txt"), "-map", "0:v", "-map", "1:a",
               "-map_chapters", "2"},
              "chapters.mkv");
    // Music with chapters of its own, and a source without any.
    run_system_ffmpeg({"-f", "lavfi", "-i", "sine=frequency=600:duration=3", "-i",
                       clip("chapters.txt"), "-map", "0:a", "-map_chapters", "1",
                       clip("music_chapters.m4a")});
    with_h264({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=3", "-f", "lavfi", "-i",
               "sine=duration=3"},
              "plain.mp4");
    // Those chapters again, under titles that an FFMETADATA text gives a meaning.
    std::vector<std::string> titled = {"-f", "lavfi", "-i",
                                       "testsrc2=size=320x180:rate=30:duration=3"};
    titled.insert(titled.end(), {"-i", clip("chapters.txt"), "-map", "0:v", "-map_chapters", "1"});
    for (std::size_t i = 0; i < kHardTitles.size(); ++i) {
      titled.insert(titled.end(), {fmt::format("-metadata:c:{}", i), "title=" + kHardTitles[i]});
    }
    with_h264(titled, "titles.mkv");
    // A recorded course, in 10 chapters and in 2400, each list made through an FFMETADATA file.
    for (const int count : {10, 2400}) {
      std::ofstream list(clip("lectures.txt"));
      list << ";FFMETADATA1\n";
      const int length = 600'000 / count;
      for (int i = 0; i < count; ++i) {
        list << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" << i * length << "\nEND=" << (i + 1) * length
             << "\ntitle=Lecture " << i + 1 << "\n";
      }
      list.close();
      with_h264({"-f", "lavfi", "-i", "testsrc2=size=64x36:rate=1:duration=600", "-i",
                 clip("lectures.txt"), "-map", "0:v", "-map_chapters", "1"},
                lectures(count));
    }
  }

  // The output's chapters as ffprobe reads them, each as "start-end title" in hundredths of a
  // second; and the latest end among them.
  static std::pair<std::vector<std::string>, double> output_chapters() {
    auto probed = rw::platform::run_process(
        "/usr/bin/ffprobe", {"-v", "error", "-show_chapters", "-of", "json", page_job_output()});
    EXPECT_TRUE(probed && probed->exit_code == 0);
    if (!probed) return {};
    std::vector<std::string> chapters;
    double last_end = 0;
    for (const Json& chapter : Json::parse(probed->stdout_bytes).value("chapters", Json::array())) {
      const double end = std::stod(chapter.value("end_time", "0"));
      chapters.push_back(fmt::format("{:.2f}-{:.2f} {}",
                                     std::stod(chapter.value("start_time", "0")), end,
                                     chapter.value("tags", Json::object()).value("title", "")));
      last_end = std::max(last_end, end);
    }
    return {chapters, last_end};
  }

  // One pixel of the output's first frame.
  static Rgb output_pixel(int x, int y) {
    auto ran = rw::platform::run_process(
        "/usr/bin/ffmpeg", {"-v", "error", "-i", page_job_output(), "-vf",
                            "format=rgb24,crop=1:1:" + std::to_string(x) + ":" + std::to_string(y),
                            "-frames:v", "1", "-f", "rawvideo", "-"});
    EXPECT_TRUE(ran && ran->exit_code == 0) << (ran ? ran->stderr_bytes : ran.error());
    if (!ran || ran->stdout_bytes.size() != 3) return {-1, -1, -1};
    const auto& rgb = ran->stdout_bytes;
    return {static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
            static_cast<unsigned char>(rgb[2])};
  }

  static Json zoom() {
    return {{"enableRandomScaling", true},
            {"segmentCount", 2},
            {"segmentDurationMin", 0.3},
            {"segmentDurationMax", 0.4}};
  }
};

TEST_F(ImportedMedia, TransparentWebmLogoShowsTheSourceAroundItsBox) {
  for (const char* logo : {"libvpx-vp9.webm", "libvpx.webm"}) {
    SCOPED_TRACE(logo);
    run_page_job(clip("blue.mp4"), {{"watermarkOptions",
                                     {{"mediaWatermark", true},
                                      {"watermarkFile", clip(logo)},
                                      {"watermarkSize", 100},
                                      {"watermarkOpacity", 1},
                                      {"watermarkPosition", "top-left"}}}});
    // The logo lies at (10, 10): its transparent corner at (30, 30), its box at (170, 100).
    const Rgb corner = output_pixel(30, 30);
    EXPECT_GT(corner.blue, corner.red + 100)
        << corner.red << "," << corner.green << "," << corner.blue;
    EXPECT_GT(corner.blue, corner.green + 100);
    const Rgb box = output_pixel(170, 100);
    EXPECT_GT(box.red, box.blue + 100) << box.red << "," << box.green << "," << box.blue;
    EXPECT_GT(box.green, box.blue + 100);
  }
}

TEST_F(ImportedMedia, RecordingWithoutAStatedLengthIsMadeWhole) {
  const auto probed = rw::jobs::probe_video(clip("recording.webm"), "recording.webm");
  ASSERT_FALSE(probed.corrupted) << probed.error_message;
  EXPECT_NEAR(format_duration(probed), 2.0, 0.05);
  const auto out = run_page_job(clip("recording.webm"), {{"randomScalingOptions", zoom()}});
  EXPECT_NEAR(format_duration(out), 2.0, 0.05);
  EXPECT_NEAR(duration_seconds(first_video_stream(out)), 2.0, 0.05);
}

TEST_F(ImportedMedia, StreamWithoutAnyTimeIsRefusedWithItsReason) {
  const auto probed = rw::jobs::probe_video(clip("stream.h264"), "stream.h264");
  ASSERT_FALSE(probed.corrupted) << probed.error_message;
  EXPECT_EQ(format_duration(probed), 0);
  const Json request = {{"video", rw::jobs::video_info_to_json(probed)},
                        {"outputPath", page_job_output()},
                        {"options", Json::object()}};
  const auto result = rw::jobs::execute_ffmpeg(request, kWorkDir);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Failed to parse request: missing field `duration`");
}

TEST_F(ImportedMedia, OutputsStateTheSourcesColourDescription) {
  const Json beside = stack("untagged.mp4", "horizontal");
  const Json option_sets[] = {
      Json::object(),
      {{"randomScalingOptions", zoom()}},
      {{"videoConcatOptions", beside}},
      {{"videoConcatOptions", beside}, {"randomScalingOptions", zoom()}},
  };
  for (const Json& options : option_sets) {
    SCOPED_TRACE(options.dump());
    Json video = first_video_stream(run_page_job(clip("hlg.mp4"), options));
    EXPECT_EQ(video.value("color_primaries", ""), "bt2020");
    EXPECT_EQ(video.value("color_transfer", ""), "arib-std-b67");
    EXPECT_EQ(video.value("color_space", ""), "bt2020nc");
    EXPECT_EQ(video.value("color_range", ""), "tv");
    // A source that states none gets none.
    video = first_video_stream(run_page_job(clip("untagged.mp4"), options));
    for (const char* key : {"color_primaries", "color_transfer", "color_space", "color_range"}) {
      EXPECT_FALSE(video.contains(key)) << key << "=" << video.value(key, "");
    }
  }
}

TEST_F(ImportedMedia, SoundUnderMusicLastsAsLongAsThePicture) {
  const Json music = {{"addBackgroundMusic", true}, {"musicFile", clip("music.m4a")}};
  const Json speed = {{"adjustSpeed", true}, {"speedMin", 1.11}, {"speedMax", 1.11}};
  const struct {
    const char* name;
    const char* source;
    Json options;
    double seconds;
  } cases[] = {
      {"still picture, speed 1.11",
       "podcast.mp4",
       {{"audioOptions", music}, {"videoSpeedOptions", speed}},
       20 / 1.11},
      {"still picture beside a clip",
       "podcast.mp4",
       {{"audioOptions", music}, {"videoConcatOptions", stack("blue.mp4", "horizontal")}},
       20},
      {"sound as the first stream", "sound_first.mov", {{"audioOptions", music}}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = run_page_job(clip(c.source), c.options);
    EXPECT_NEAR(duration_seconds(first_video_stream(out)), c.seconds, 0.05);
    EXPECT_NEAR(duration_seconds(first_audio_stream(out)), c.seconds, 0.05);
  }
}

// A cover picture stored as a video stream is never the picture, wherever it stands: the source's
// size, rate and colour, and every chain that reads a picture (the source's, the stacked clip's,
// the watermark's), take the first video stream that is not a cover.
TEST_F(ImportedMedia, ACoverPictureIsNeverThePicture) {
  const auto probed = rw::jobs::probe_video(clip("covered.mp4"), "covered.mp4");
  ASSERT_EQ(probed.streams.value_or(Json::array()).at(0).value("codec_name", ""), "mjpeg");
  EXPECT_EQ(probed.fps, 30u);
  const Json music = {{"addBackgroundMusic", true}, {"musicFile", clip("music.m4a")}};
  const Json speed = {{"adjustSpeed", true}, {"speedMin", 1.2}, {"speedMax", 1.2}};
  const Json text = {{"enable", true}, {"text", "Hi"}, {"fontSize", 12}};
  const Json logo = {{"mediaWatermark", true},
                     {"watermarkFile", clip("covered.mp4")},
                     {"watermarkSize", 25},
                     {"watermarkOpacity", 1},
                     {"watermarkPosition", "top-left"}};
  const struct {
    const char* name;
    const char* source;
    Json options;
    int width;
    double seconds;
    int green_x;  // where the output shows the covered video's green
  } cases[] = {
      {"page defaults", "covered.mp4", Json::object(), 640, 2, 320},
      {"music, speed 1.2",
       "covered.mp4",
       {{"audioOptions", music}, {"videoSpeedOptions", speed}},
       640,
       2 / 1.2,
       320},
      {"zoom, text, custom metadata",
       "covered.mp4",
       {{"randomScalingOptions", zoom()},
        {"scrollingTextOptions", text},
        {"metadataOptions", {{"metadataMode", "custom"}, {"customMetadata", {{"title", "x"}}}}}},
       640,
       2,
       320},
      {"beside a clip with a cover, music",
       "covered.mp4",
       {{"videoConcatOptions", stack("covered.mp4", "horizontal")}, {"audioOptions", music}},
       1280,
       2,
       960},
      {"preserve, speed 1.2",
       "covered.mp4",
       {{"metadataOptions", {{"metadataMode", "preserve"}}}, {"videoSpeedOptions", speed}},
       640,
       2 / 1.2,
       320},
      {"a watermark with a cover", "blue.mp4", {{"watermarkOptions", logo}}, 320, 1, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = run_page_job(clip(c.source), c.options, std::chrono::seconds(60));
    const Json video = first_video_stream(out);
    EXPECT_EQ(video.value("width", 0), c.width);
    EXPECT_NEAR(duration_seconds(video), c.seconds, 0.1);
    const Rgb shown = output_pixel(c.green_x, 30);
    EXPECT_GT(shown.green, shown.red + 50) << shown.red << "," << shown.green << "," << shown.blue;
    EXPECT_GT(shown.green, shown.blue + 50);
  }
  // A song whose only picture is its cover has no video to make.
  const Json request = {
      {"video", rw::jobs::video_info_to_json(rw::jobs::probe_video(clip("song.mp4"), "song.mp4"))},
      {"outputPath", page_job_output()},
      {"options", Json::object()}};
  const auto result = rw::jobs::execute_ffmpeg(request, kWorkDir);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "No video stream found");
}

// Under "preserve" the output's chapters are exactly the source's, on the output's timeline:
// never the music's or the stacked clip's, and none past the output's end.
TEST_F(ImportedMedia, PreservedChaptersAreTheSourcesOnTheOutputsTimeline) {
  const Json music = {{"addBackgroundMusic", true}, {"musicFile", clip("music_chapters.m4a")}};
  const Json speed = {{"adjustSpeed", true}, {"speedMin", 1.2}, {"speedMax", 1.2}};
  const std::vector<std::string> own = {"0.00-1.00 Intro", "1.00-2.00 Middle", "2.00-3.00 End"};
  const std::vector<std::string> sped_up = {"0.00-0.83 Intro", "0.83-1.67 Middle", "1.67-2.50 End"};
  const Json speed_125 = {{"adjustSpeed", true}, {"speedMin", 1.25}, {"speedMax", 1.25}};
  std::vector<std::string> course;
  for (int i = 0; i < 2400; ++i) {
    course.push_back(fmt::format("{:.2f}-{:.2f} Lecture {}", i * 0.2, (i + 1) * 0.2, i + 1));
  }
  const struct {
    const char* name;
    const char* source;
    Json options;
    std::vector<std::string> chapters;
  } cases[] = {
      {"speed 1.2", "chapters.mkv", {{"videoSpeedOptions", speed}}, sped_up},
      {"music with chapters, speed 1.2",
       "chapters.mkv",
       {{"audioOptions", music}, {"videoSpeedOptions", speed}},
       sped_up},
      {"beside a clip",
       "chapters.mkv",
       {{"videoConcatOptions", stack("plain.mp4", "horizontal")}},
       own},
      {"none, music with chapters", "plain.mp4", {{"audioOptions", music}}, {}},
      {"none, beside a clip with chapters",
       "plain.mp4",
       {{"videoConcatOptions", stack("chapters.mkv", "horizontal")}},
       {}},
      {"titles FFMETADATA would misread",
       "titles.mkv",
       Json::object(),
       {"0.00-1.00 " + kHardTitles[0], "1.00-2.00 " + kHardTitles[1],
        "2.00-3.00 " + kHardTitles[2]}},
      {"2400, speed 1.25", "lectures2400.mkv", {{"videoSpeedOptions", speed_125}}, course},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json options = c.options;
    options["metadataOptions"] = {{"metadataMode", "preserve"}};
    const auto out = run_page_job(clip(c.source), options);
    const auto [chapters, last_end] = output_chapters();
    EXPECT_EQ(chapters, c.chapters);
    EXPECT_LE(last_end, format_duration(out) + 0.001);
    EXPECT_EQ(work_tmp_files(), std::vector<std::string>{});
  }
}

// The chapters go to FFmpeg in a file: the home platform's command line holds 32,767 characters,
// and Linux takes 128 KiB in one argument.
TEST_F(ImportedMedia, ArgumentListDoesNotGrowWithTheChapters) {
  const Json options = {
      {"metadataOptions", {{"metadataMode", "preserve"}}},
      {"videoSpeedOptions", {{"adjustSpeed", true}, {"speedMin", 1.2}, {"speedMax", 1.2}}}};
  const auto length_for = [&](int chapters) {
    const auto args = rw::jobs::prepare_ffmpeg_args(
        page_job_request(clip(lectures(chapters)), options), kWorkDir);
    EXPECT_TRUE(args) << args.error();
    std::size_t length = 0;
    for (const std::string& arg : args.value_or(std::vector<std::string>{})) {
      length += arg.size() + 1;
    }
    return length;
  };
  const std::size_t few = length_for(10);
  const std::size_t many = length_for(2400);
  // The drawn filter values differ in length from one list to the next.
  EXPECT_LT(many, few + 64);
  EXPECT_LT(many, 32'767u);
  // Showing the list writes nothing.
  EXPECT_EQ(work_tmp_files(), std::vector<std::string>{});
}

// The chapters file goes when FFmpeg ends, however it ends, and also where FFmpeg cannot start.
TEST_F(ImportedMedia, ChaptersFileGoesHoweverTheRunEnds) {
  const std::filesystem::path started = scratch() / "started";
  const struct {
    const char* name;
    std::function<void()> install_ffmpeg;  // in place of the system's
    bool stop;
    std::string error;  // empty for an ordinary result with a code other than 0
  } cases[] = {
      {"failed", [] {}, false, ""},
      {"stopped", [&] { install_fake_ffmpeg("touch '" + started.string() + "'\nexec sleep 60\n"); },
       true, ""},
      {"cannot start",
       [] {
         std::filesystem::remove(test_ffmpeg_path());
         std::filesystem::create_directory(test_ffmpeg_path());
       },
       false, "Failed to execute FFmpeg: Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(test_ffmpeg_path());
    install_ffmpeg();
    c.install_ffmpeg();
    Json request = page_job_request(clip(lectures(2400)),
                                    {{"metadataOptions", {{"metadataMode", "preserve"}}}});
    // A folder that is not there fails the run when FFmpeg opens its output.
    request["outputPath"] = (scratch() / "missing" / "out.mp4").string();
    auto run = std::async(std::launch::async,
                          [&request] { return rw::jobs::execute_ffmpeg(request, kWorkDir); });
    if (c.stop) {
      // Once FFmpeg runs, its chapters file stands written.
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!std::filesystem::exists(started) && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      const std::vector<std::string> files = work_tmp_files();
      ASSERT_EQ(files.size(), 1u);
      std::ifstream file(work_tmp() / files[0], std::ios::binary);
      const std::string text{std::istreambuf_iterator<char>(file), {}};
      EXPECT_TRUE(text.starts_with(";FFMETADATA1\n")) << text.substr(0, 100);
      EXPECT_TRUE(text.ends_with("START=599750\nEND=600000\ntitle=Lecture 2400\n"))
          << text.substr(text.size() - std::min<std::size_t>(text.size(), 100));
      // The child may run an instant before the host has it registered; repeat until it ends.
      while (run.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        ASSERT_TRUE(rw::jobs::kill_process("ffmpeg"));
      }
    }
    const auto result = run.get();
    if (c.error.empty()) {
      ASSERT_TRUE(result) << result.error();
      EXPECT_NE(result->code, 0);
      EXPECT_EQ(result->code == 137, c.stop) << result->code;
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), c.error);
    }
    EXPECT_EQ(work_tmp_files(), std::vector<std::string>{});
  }
}

TEST_F(ImportedMedia, RemovedMetadataTakesTheChaptersAlong) {
  const struct {
    Json metadata;
    std::vector<std::string> titles;
  } cases[] = {
      {{{"metadataMode", "remove"}}, {}},
      {{{"metadataMode", "custom"}, {"customMetadata", {{"title", "Mine"}}}}, {}},
      {{{"metadataMode", "preserve"}}, {"Intro", "Middle", "End"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.metadata.dump());
    run_page_job(clip("chapters.mkv"), {{"metadataOptions", c.metadata}});
    auto probed = rw::platform::run_process(
        "/usr/bin/ffprobe", {"-v", "error", "-show_chapters", "-of", "json", page_job_output()});
    ASSERT_TRUE(probed && probed->exit_code == 0);
    std::vector<std::string> titles;
    for (const Json& chapter : Json::parse(probed->stdout_bytes).value("chapters", Json::array())) {
      titles.push_back(chapter.value("tags", Json::object()).value("title", ""));
    }
    EXPECT_EQ(titles, c.titles);
    // Chapters without their track make every reader report the file.
    auto decoded = rw::platform::run_process(
        "/usr/bin/ffmpeg", {"-v", "error", "-xerror", "-i", page_job_output(), "-f", "null", "-"});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->exit_code, 0);
    EXPECT_EQ(decoded->stderr_bytes, "");
  }
}

}  // namespace
