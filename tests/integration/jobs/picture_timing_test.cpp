// Jobs on sources whose frames are not what the output's timeline counts: phone video with a
// variable rate, camera rates such as 29.97, picture and sound that start apart, slideshows and
// stills, and DVD pixels that are not square. The picture must stay with its sound, show each
// frame at its time and keep its shape.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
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

  // The time and mean luma of each of the output's frames.
  static std::vector<std::pair<double, double>> frame_lumas() {
    const Json frames = Json::parse(run_tool(
        "/usr/bin/ffprobe",
        {"-v", "error", "-f", "lavfi", "-i", "movie=" + page_job_output() + ",signalstats",
         "-show_entries", "frame=pts_time:frame_tags=lavfi.signalstats.YAVG", "-of", "json"}));
    std::vector<std::pair<double, double>> lumas;
    for (const Json& frame : frames.value("frames", Json::array())) {
      const std::string luma = frame["tags"].value("lavfi.signalstats.YAVG", "0");
      lumas.emplace_back(std::strtod(frame.value("pts_time", "0").c_str(), nullptr),
                         std::strtod(luma.c_str(), nullptr));
    }
    return lumas;
  }

  // The times of the output's flashes: its first white frame after a dark one.
  static std::vector<double> flash_times() {
    std::vector<double> times;
    bool was_white = false;
    for (const auto& [time, luma] : frame_lumas()) {
      const bool white = luma > 128;
      if (white && !was_white) times.push_back(time);
      was_white = white;
    }
    return times;
  }

  // The times the output's beeps start: a loud sample after a tenth of a second of silence.
  // The sound is read from the file's start, silence filling what comes before its own.
  static std::vector<double> beep_times() {
    constexpr int kRate = 48000;
    const std::string pcm =
        run_tool("/usr/bin/ffmpeg",
                 {"-v", "error", "-i", page_job_output(), "-af", "aresample=async=1:first_pts=0",
                  "-ac", "1", "-ar", std::to_string(kRate), "-f", "s16le", "-"});
    std::vector<double> times;
    long quiet = kRate;
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
      const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(pcm[i]) |
                                                    static_cast<unsigned char>(pcm[i + 1]) << 8);
      if (std::abs(sample) > 3000) {
        if (quiet >= kRate / 10) times.push_back(static_cast<double>(i / 2) / kRate);
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    return times;
  }
};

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
    const std::vector<double> flashes = flash_times();
    const std::vector<double> beeps = beep_times();
    ASSERT_GE(beeps.size(), 8u);
    ASSERT_EQ(flashes.size(), beeps.size());
    for (std::size_t i = 0; i < beeps.size(); ++i) {
      // Two milliseconds over the frame: a picture set to the output's rate may stand half a
      // frame off, and a beep sped up or slowed down starts a few milliseconds off.
      EXPECT_NEAR(flashes[i], beeps[i], frame + 0.002) << "beep " << i;
    }
  }
}

// A transport stream counts from 1.4 s and its streams start apart. The picture stands on the
// output's frames, so up to half a frame off its time; the sound follows its tempo change with
// atempo, which on its own gives it 17 ms early at speed 1.2 and 26 ms at 0.8.
TEST_F(PictureTiming, TransportStreamsStayInSyncUnderEveryOptionSet) {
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
  for (const char* source : {"transport.mkv", "transport_15.mkv"}) {
    for (const Json& options : option_sets) {
      SCOPED_TRACE(std::string(source) + " " + options.dump());
      run_page_job(clip(source), options);
      const std::vector<double> flashes = flash_times();
      const std::vector<double> beeps = beep_times();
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
    const auto lumas = frame_lumas();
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
