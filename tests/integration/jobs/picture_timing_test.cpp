// Jobs on sources whose frames are not what the output's timeline counts: phone video with a
// variable rate, camera rates such as 29.97, picture and sound that start apart, slideshows and
// stills, and DVD pixels that are not square. The picture must stay with its sound, show each
// frame at its time and keep its shape.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "jobs_fixture.hpp"

namespace {

using Json = nlohmann::ordered_json;

// "30000/1001" or "64:45" as a number, `fallback` when it is not two positive numbers.
double ratio(const std::string& text, double fallback) {
  const std::size_t cut = text.find_first_of("/:");
  if (cut == std::string::npos) return fallback;
  double top = 0;
  double bottom = 0;
  std::from_chars(text.data(), text.data() + cut, top);
  std::from_chars(text.data() + cut + 1, text.data() + text.size(), bottom);
  return top > 0 && bottom > 0 ? top / bottom : fallback;
}

// The stills of the screen recording: the stretches of its 20 s that it holds no frame of.
constexpr const char* kStillParts = "between(t\\,4\\,6.5)+between(t\\,9\\,13)+between(t\\,15\\,18)";

// A job's options and the speed they play the source at.
struct SpeedCase {
  const char* name;
  double speed;
  Json options;
};

bool recorded(int frame) {
  const double t = frame / 30.0;
  return !((t >= 4 && t <= 6.5) || (t >= 9 && t <= 13) || (t >= 15 && t <= 18));
}

class PictureTiming : public ClipJobsTest {
 protected:
  static void SetUpTestSuite() {
    make_clip_folder("picture-timing");
    const std::vector<std::string> h264 = {"-c:v",      "libx264",  "-preset",
                                           "ultrafast", "-pix_fmt", "yuv420p"};
    const auto make = [&](std::vector<std::string> inputs, std::vector<std::string> encoding,
                          const std::string& name) {
      inputs.insert(inputs.end(), encoding.begin(), encoding.end());
      inputs.push_back(clip(name));
      run_system_ffmpeg(inputs);
    };
    // Black with two white frames every 60 frames from frame `first`, and a beep starting with
    // each flash, from `first` seconds into the sound. A 29.97 interview long enough for a
    // 0.1 % drift to pass a frame, and a phone clip at 30 frames per second that drops every
    // other frame from 6 to 14 s.
    const auto flash = [](const std::string& rate, const std::string& seconds,
                          const std::string& first = "0", const std::string& every = "60") {
      return "color=black:size=160x90:rate=" + rate + ":duration=" + seconds +
             ",drawbox=color=white:thickness=fill:enable='lt(mod(n-" + first + "\\," + every +
             ")\\,2)'";
    };
    const auto beep = [](const std::string& period, const std::string& seconds,
                         const std::string& first = "0") {
      return "aevalsrc='if(lt(mod(t-" + first + "\\," + period +
             ")\\,0.1)\\,0.5*sin(2*PI*1000*t)\\,0)':s=48000:d=" + seconds;
    };
    std::vector<std::string> with_sound = h264;
    with_sound.insert(with_sound.end(), {"-c:a", "aac", "-shortest"});
    make({"-f", "lavfi", "-i", flash("30000/1001", "60"), "-f", "lavfi", "-i", beep("2.002", "60")},
         with_sound, "ntsc.mp4");
    std::vector<std::string> variable = with_sound;
    variable.insert(variable.begin(), {"-vsync", "vfr"});
    make({"-f", "lavfi", "-i", flash("30", "20") + ",select='not(between(t\\,6\\,14)*mod(n\\,2))'",
          "-f", "lavfi", "-i", beep("2", "20")},
         variable, "phone.mp4");
    // Streams that start apart, each flash still with its beep: a capture whose picture starts
    // 0.52 s after its sound (its sound moved 0.52 s earlier), and a screen recording whose
    // sound starts 0.28 s after its picture. The first flash comes a second into the picture.
    std::vector<std::string> apart = h264;
    apart.insert(apart.end(), {"-c:a", "aac"});
    make({"-itsoffset", "-0.52", "-f", "lavfi", "-i", beep("2", "20", "1.52"), "-f", "lavfi", "-i",
          flash("30", "20", "30"), "-map", "1:v", "-map", "0:a"},
         apart, "picture_late.mkv");
    make({"-f", "lavfi", "-i", flash("30", "20", "30"), "-itsoffset", "0.28", "-f", "lavfi", "-i",
          beep("2", "20", "0.72"), "-map", "0:v", "-map", "1:a"},
         apart, "sound_late.mp4");
    // Transport streams as capture tools save them, under a .mkv name: they start 1.4 s in, the
    // picture 21 ms after the sound; at 30 frames a second, and at 15.
    std::vector<std::string> transport = apart;
    transport.insert(transport.end(), {"-f", "mpegts"});
    make({"-f", "lavfi", "-i", flash("30", "20", "30"), "-f", "lavfi", "-i", beep("2", "20", "1")},
         transport, "transport.mkv");
    make({"-f", "lavfi", "-i", flash("15", "20", "15", "30"), "-f", "lavfi", "-i",
          beep("2", "20", "1")},
         transport, "transport_15.mkv");
    run_system_ffmpeg({"-f", "lavfi", "-i", "sine=frequency=200:duration=5", clip("music.mp3")});
    // A slideshow: three pictures at 0, 3 and 9 s over 12 s of sound, which the probe states as
    // a steady rate of one frame a second; and one still picture over 20 s of sound.
    make({"-f", "lavfi", "-i",
          "color=black:size=160x90:rate=1:duration=12,format=yuv420p,"
          "geq=lum='if(gte(T\\,9)\\,200\\,if(gte(T\\,3)\\,120\\,40))':cb=128:cr=128,"
          "select='eq(n\\,0)+eq(n\\,3)+eq(n\\,9)'",
          "-f", "lavfi", "-i", "sine=frequency=440:duration=12", "-vsync", "vfr"},
         apart, "slideshow.mkv");
    make({"-f", "lavfi", "-i", "color=gray:size=160x90:rate=25:duration=0.04", "-f", "lavfi", "-i",
          "sine=frequency=440:duration=20"},
         apart, "still.mp4");
    // A screen recording at 30 frames a second that writes no frame while the screen is still
    // (2.5, 4 and 3 s of its 20 s), each frame numbered in its columns.
    make({"-f", "lavfi", "-i",
          "color=black:size=160x90:rate=30:duration=20,format=gray,"
          "geq=lum='if(mod(floor(N/pow(2\\,floor(X/16)))\\,2)\\,235\\,16)',format=yuv420p,"
          "select='not(" +
              std::string(kStillParts) + ")'",
          "-f", "lavfi", "-i", beep("2", "20"), "-vsync", "vfr"},
         with_sound, "stills.mov");
    // A capture written as fragmented MP4 whose sound has holes, 45 ms after its first packet
    // and 0.3 s after its 200th, where a recorder lost packets: the sound after each hole is
    // still with its picture.
    make({"-f", "lavfi", "-i",
          "aevalsrc='if(lt(mod(t+if(lt(t\\,4.2667)\\,0.045\\,0.345)-1\\,2)\\,0.1)\\,"
          "0.5*sin(2*PI*1000*t)\\,0)':s=48000:d=10"},
         {"-c:a", "aac"}, "holed_sound.m4a");
    make({"-f", "lavfi", "-i", flash("30", "10", "30"), "-i", clip("holed_sound.m4a"), "-map",
          "0:v", "-map", "1:a"},
         {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "copy",
          "-bsf:a", "setts=ts='PTS+(gt(N\\,0)*0.045+gt(N\\,199)*0.3)/TB'", "-movflags",
          "frag_keyframe+empty_moov+default_base_moof"},
         "fragmented.mp4");
    // A download cut at 60 % with its index in front: the index claims 5 s.
    make({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=30:duration=5", "-f", "lavfi", "-i",
          "sine=frequency=440:duration=5"},
         {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac",
          "-movflags", "+faststart"},
         "whole.mp4");
    std::ifstream whole(clip("whole.mp4"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), {});
    std::ofstream(clip("cut.mp4"), std::ios::binary) << bytes.substr(0, bytes.size() * 6 / 10);
    // A 16:9 DVD: 720x576 stored, pixels 64:45 wide, shown 1024x576; and a portrait clip.
    make({"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=1,setsar=64/45"}, h264,
         "dvd.mp4");
    make({"-f", "lavfi", "-i", "testsrc2=size=180x320:rate=25:duration=1"}, h264, "portrait.mp4");
  }

  static Json zoom() {
    return {{"enableRandomScaling", true},
            {"segmentCount", 3},
            {"scaleMin", 1.1},
            {"scaleMax", 1.3},
            {"segmentDurationMin", 1},
            {"segmentDurationMax", 3}};
  }
  static Json speed(double factor) {
    return {{"adjustSpeed", true}, {"speedMin", factor}, {"speedMax", factor}};
  }
  // Quiet enough that every beep stands out of the mix.
  static Json music() {
    return {{"addBackgroundMusic", true},
            {"musicFile", clip("music.mp3")},
            {"backgroundMusicVolumeMin", 30},
            {"backgroundMusicVolumeMax", 30}};
  }
};

// The time of each frame of a file and the number its columns show: ten blocks of 16
// pixels, bit 0 on the left, white for a set bit.
std::vector<std::pair<double, int>> frame_numbers(const std::string& file) {
  const Json frames =
      Json::parse(
          run_tool("/usr/bin/ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                        "frame=pts_time", "-of", "json", file}))
          .value("frames", Json::array());
  constexpr int kWidth = 160;
  constexpr int kHeight = 90;
  const std::string pixels =
      run_tool("/usr/bin/ffmpeg", {"-v", "error", "-i", file, "-map", "0:v:0", "-vf",
                                   "scale=160:90,format=gray", "-f", "rawvideo", "-"});
  std::vector<std::pair<double, int>> numbers;
  for (std::size_t i = 0; i < frames.size() && (i + 1) * kWidth * kHeight <= pixels.size(); ++i) {
    int number = 0;
    for (int bit = 0; bit < 10; ++bit) {
      long sum = 0;
      int count = 0;
      for (int y = 30; y < 60; y += 4) {
        for (int x = bit * 16 + 4; x < bit * 16 + 12; x += 2) {
          sum += static_cast<unsigned char>(pixels[i * kWidth * kHeight + y * kWidth + x]);
          ++count;
        }
      }
      if (sum > 128L * count) number |= 1 << bit;
    }
    numbers.emplace_back(std::strtod(frames[i].value("pts_time", "0").c_str(), nullptr), number);
  }
  return numbers;
}

TEST_F(PictureTiming, EveryFlashStaysWithinAFrameOfItsBeep) {
  const struct {
    const char* name;
    const char* source;
    Json options;
  } cases[] = {
      {"29.97 fps, zoom", "ntsc.mp4", {{"randomScalingOptions", zoom()}}},
      {"variable rate, zoom", "phone.mp4", {{"randomScalingOptions", zoom()}}},
      {"29.97 fps, speed 1.2", "ntsc.mp4", {{"videoSpeedOptions", speed(1.2)}}},
      {"variable rate, speed 1.2", "phone.mp4", {{"videoSpeedOptions", speed(1.2)}}},
      {"variable rate, speed 1.2, zoom",
       "phone.mp4",
       {{"videoSpeedOptions", speed(1.2)}, {"randomScalingOptions", zoom()}}},
      {"picture 0.52 s late, zoom", "picture_late.mkv", {{"randomScalingOptions", zoom()}}},
      {"picture late, side by side, zoom",
       "picture_late.mkv",
       {{"videoConcatOptions", stack("portrait.mp4", "horizontal")},
        {"randomScalingOptions", zoom()}}},
      {"picture late, music, speed 1.5, zoom",
       "picture_late.mkv",
       {{"audioOptions", music()},
        {"videoSpeedOptions", speed(1.5)},
        {"randomScalingOptions", zoom()}}},
      {"sound 0.28 s late, speed 1.5", "sound_late.mp4", {{"videoSpeedOptions", speed(1.5)}}},
      {"sound late, music, speed 1.5",
       "sound_late.mp4",
       {{"audioOptions", music()}, {"videoSpeedOptions", speed(1.5)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = run_page_job(clip(c.source), c.options);
    const double frame = 1 / ratio(first_video_stream(out).value("avg_frame_rate", ""), 30);
    const std::vector<double> flashes = flash_times(page_job_output());
    const std::vector<double> beeps = beep_times(page_job_output());
    ASSERT_GE(beeps.size(), 8u);
    ASSERT_EQ(flashes.size(), beeps.size());
    for (std::size_t i = 0; i < beeps.size(); ++i) {
      // Two milliseconds over the frame: a picture set to the output's rate may stand half a
      // frame off, and a beep sped up or slowed down starts a few milliseconds off.
      EXPECT_NEAR(flashes[i], beeps[i], frame + 0.002) << "beep " << i;
    }
  }
}

// Under a speed change or the zoom, a recording that skips still frames is set to the rate of its
// busy parts, not its average rate: every picture is shown but for those the speed-up itself
// drops, each at its time and held through the stills, and the sound stays with it.
TEST_F(PictureTiming, ARecordingThatSkipsStillFramesKeepsItsMotion) {
  // A zoom that moves nothing, so that every frame's number can be read.
  Json still_zoom = zoom();
  still_zoom.update({{"scaleMin", 1}, {"scaleMax", 1}});
  const SpeedCase cases[] = {
      {"speed 1.2", 1.2, {{"videoSpeedOptions", speed(1.2)}}},
      {"speed 0.8", 0.8, {{"videoSpeedOptions", speed(0.8)}}},
      {"zoom", 1, {{"randomScalingOptions", still_zoom}}},
      {"speed 1.2, music, zoom",
       1.2,
       {{"videoSpeedOptions", speed(1.2)},
        {"audioOptions", music()},
        {"randomScalingOptions", still_zoom}}},
  };
  int pictures = 0;
  for (int frame = 0; frame < 600; ++frame) pictures += recorded(frame);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_page_job(clip("stills.mov"), c.options);
    const double frame = 1 / 30.0;
    const auto due = [&](int number) { return number / 30.0 / c.speed; };
    std::set<int> shown;
    for (const auto& [time, number] : frame_numbers(page_job_output())) {
      ASSERT_TRUE(number < 600 && recorded(number)) << number << " at " << time << " s";
      shown.insert(number);
      // Not before its time, and not after the next picture's.
      int next = number + 1;
      while (next < 600 && !recorded(next)) ++next;
      EXPECT_GE(time, due(number) - frame) << number;
      if (next < 600) {
        EXPECT_LE(time, due(next) + frame) << number;
      }
    }
    EXPECT_GE(static_cast<double>(shown.size()), pictures / std::max(c.speed, 1.0) - 4);
    const std::vector<double> beeps = beep_times(page_job_output());
    ASSERT_EQ(beeps.size(), 10u);
    for (std::size_t i = 0; i < beeps.size(); ++i) {
      EXPECT_NEAR(beeps[i], due(static_cast<int>(60 * i)), 0.03) << "beep " << i;
    }
  }
}

// A download cut short of what its index claims plays as far as its picture and sound go, at
// every speed: the picture is never held past where both end.
TEST_F(PictureTiming, ACutDownloadEndsWhereItsPictureAndSoundEnd) {
  const double whole = format_duration(run_page_job(clip("cut.mp4"), Json::object()));
  ASSERT_GT(whole, 2.5);
  ASSERT_LT(whole, 3.5);
  const SpeedCase cases[] = {
      {"speed 1.2", 1.2, {{"videoSpeedOptions", speed(1.2)}}},
      {"speed 0.8", 0.8, {{"videoSpeedOptions", speed(0.8)}}},
      {"music, speed 1.2", 1.2, {{"audioOptions", music()}, {"videoSpeedOptions", speed(1.2)}}},
      {"zoom", 1, {{"randomScalingOptions", zoom()}}},
      {"side by side", 1, {{"videoConcatOptions", stack("portrait.mp4", "horizontal")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = run_page_job(clip("cut.mp4"), c.options);
    EXPECT_NEAR(format_duration(out), whole / c.speed, 0.07);
    EXPECT_NEAR(duration_seconds(first_video_stream(out)), whole / c.speed, 0.07);
    EXPECT_NEAR(duration_seconds(first_audio_stream(out)), whole / c.speed, 0.07);
  }
}

// A transport stream counts from 1.4 s and its streams start apart; a fragmented MP4's sound has
// holes. The picture stands on the output's frames, so up to half a frame off its time; the
// sound follows its tempo change with atempo, which on its own gives it 17 ms early at speed 1.2
// and 26 ms at 0.8, and would close every hole.
TEST_F(PictureTiming, SourcesWithOddTimingStayInSyncUnderEveryOptionSet) {
  Json music_and_volume = music();
  music_and_volume.update(
      {{"adjustVolume", true}, {"volumeLevelMin", 90}, {"volumeLevelMax", 110}});
  const Json text = {{"enable", true}, {"text", "Live"}, {"fontSize", 12}};
  const Json option_sets[] = {
      Json::object(),
      {{"videoSpeedOptions", speed(1.2)}},
      {{"videoSpeedOptions", speed(0.8)}},
      {{"audioOptions", music_and_volume}, {"videoSpeedOptions", speed(1.2)}},
      {{"randomScalingOptions", zoom()}, {"scrollingTextOptions", text}},
      {{"videoConcatOptions", stack("portrait.mp4", "horizontal")}, {"audioOptions", music()}},
      {{"videoSpeedOptions", speed(1.5)}, {"randomScalingOptions", zoom()}},
  };
  for (const char* source : {"transport.mkv", "transport_15.mkv", "fragmented.mp4"}) {
    for (const Json& options : option_sets) {
      SCOPED_TRACE(std::string(source) + " " + options.dump());
      run_page_job(clip(source), options);
      const std::vector<double> flashes = flash_times(page_job_output());
      const std::vector<double> beeps = beep_times(page_job_output());
      ASSERT_GE(beeps.size(), 4u);
      ASSERT_EQ(flashes.size(), beeps.size());
      for (std::size_t i = 0; i < beeps.size(); ++i) {
        EXPECT_NEAR(flashes[i], beeps[i], 0.045) << "beep " << i;
      }
    }
  }
}

TEST_F(PictureTiming, EachPictureComesAtItsTimeAndLastsTheOutput) {
  const struct {
    const char* source;
    double speed;
    bool zoom;
    std::vector<double> picture_starts;  // in the source, seconds
    std::vector<double> lumas;           // of each picture
  } cases[] = {
      {"slideshow.mkv", 1, true, {0, 3, 9}, {40, 120, 200}},
      {"slideshow.mkv", 1.2, true, {0, 3, 9}, {40, 120, 200}},
      {"slideshow.mkv", 1.2, false, {0, 3, 9}, {40, 120, 200}},
      {"slideshow.mkv", 0.8, false, {0, 3, 9}, {40, 120, 200}},
      {"still.mp4", 1, true, {0}, {126}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " at speed " + std::to_string(c.speed) +
                 (c.zoom ? ", zoom" : ""));
    Json options = Json::object();
    if (c.zoom) options["randomScalingOptions"] = zoom();
    if (c.speed != 1) options["videoSpeedOptions"] = speed(c.speed);
    const auto out = run_page_job(clip(c.source), options);
    const Json video = first_video_stream(out);
    const double frame = 1 / ratio(video.value("avg_frame_rate", ""), 30);
    EXPECT_NEAR(duration_seconds(video), format_duration(out), frame);
    // The picture due at a time, counted from 0.
    const auto due = [&](double time) {
      std::size_t picture = 0;
      while (picture + 1 < c.picture_starts.size() &&
             c.picture_starts[picture + 1] / c.speed <= time)
        ++picture;
      return picture;
    };
    const auto lumas = frame_lumas(page_job_output());
    ASSERT_FALSE(lumas.empty());
    std::vector<bool> shown_at_all(c.lumas.size());
    for (const auto& [time, luma] : lumas) {
      // Within a frame of its time: the picture due then or a frame either side of it.
      const auto shown = std::ranges::min_element(
                             c.lumas, {}, [&](double level) { return std::abs(level - luma); }) -
                         c.lumas.begin();
      EXPECT_GE(static_cast<std::size_t>(shown), due(time - frame)) << "frame at " << time << " s";
      EXPECT_LE(static_cast<std::size_t>(shown), due(time + frame)) << "frame at " << time << " s";
      shown_at_all[static_cast<std::size_t>(shown)] = true;
    }
    EXPECT_EQ(std::ranges::count(shown_at_all, false), 0) << "pictures never shown";
  }
}

TEST_F(PictureTiming, NonSquarePixelsKeepEveryPicturesShape) {
  // Shown sizes: the DVD is 1024x576; the portrait clip beside it at 576 rows is 324 wide, and
  // the DVD beside the portrait source at 320 rows is 568 wide.
  const struct {
    const char* name;
    const char* source;
    Json options;
    int shown_width;
    int shown_height;
  } cases[] = {
      {"DVD beside a portrait clip",
       "dvd.mp4",
       {{"videoConcatOptions", stack("portrait.mp4", "horizontal")}},
       1024 + 324,
       576},
      {"portrait source beside a DVD",
       "portrait.mp4",
       {{"videoConcatOptions", stack("dvd.mp4", "horizontal")}},
       180 + 568,
       320},
      {"DVD above a portrait clip",
       "dvd.mp4",
       {{"videoConcatOptions", stack("portrait.mp4", "vertical")}},
       1024,
       576 + 1820},
      {"DVD alone, zoom", "dvd.mp4", {{"randomScalingOptions", zoom()}}, 1024, 576},
      {"DVD in a stack, zoom",
       "dvd.mp4",
       {{"videoConcatOptions", stack("portrait.mp4", "horizontal")},
        {"randomScalingOptions", zoom()}},
       1024,
       576},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json video = first_video_stream(run_page_job(clip(c.source), c.options));
    const double aspect = ratio(video.value("sample_aspect_ratio", ""), 1);
    EXPECT_EQ(std::lround(video.value("width", 0) * aspect), c.shown_width);
    EXPECT_EQ(video.value("height", 0), c.shown_height);
  }
}

}  // namespace
