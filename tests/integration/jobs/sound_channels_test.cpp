// Jobs on sources whose sound has more than two channels: a film's 5.1 with its own sound in
// every channel, under every speed and with music. Each channel must keep what it carried, in a
// layout that players place, and stay with the picture.

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "jobs_fixture.hpp"

namespace {

using Json = nlohmann::ordered_json;

struct Channel {
  const char* name;  // in FFmpeg's layout
  int tone;          // Hz
  double amplitude;
};

// A film's 5.1 as AC-3 rips store it: FFmpeg calls its surround pair side channels. Dialogue in
// the centre, a quiet 55 Hz bass channel, each channel its own tone, one beep every two seconds
// with a flash of the picture.
constexpr Channel kFilm[] = {{"FL", 440, 0.5}, {"FR", 554, 0.5}, {"FC", 1000, 0.6},
                             {"LFE", 55, 0.1}, {"SL", 660, 0.3}, {"SR", 880, 0.3}};
// A 7.1 rip: the film's channels and a back pair.
constexpr Channel kWide[] = {{"FL", 440, 0.5}, {"FR", 554, 0.5}, {"FC", 1000, 0.6},
                             {"LFE", 55, 0.1}, {"BL", 330, 0.3}, {"BR", 392, 0.3},
                             {"SL", 660, 0.3}, {"SR", 880, 0.3}};

template <std::size_t N>
std::string tones(const Channel (&channels)[N], const std::string& layout) {
  std::string expression = "aevalsrc=";
  for (std::size_t i = 0; i < N; ++i) {
    expression += (i ? "|" : "") + std::string("lt(mod(t-1\\,2)\\,0.4)*") +
                  std::to_string(channels[i].amplitude) + "*sin(2*PI*" +
                  std::to_string(channels[i].tone) + "*t)";
  }
  return expression + ":c=" + layout + ":s=48000:d=10";
}

class SoundChannels : public ClipJobsTest {
 protected:
  static void SetUpTestSuite() {
    make_clip_folder("sound-channels");
    const std::string flashes =
        "color=black:size=160x90:rate=30:duration=10,drawbox=color=white:thickness=fill:"
        "enable='lt(mod(n-30\\,60)\\,2)'";
    // AC-3 as DVD and broadcast rips carry 5.1; 7.1 rips carry lossless sound.
    const struct {
      const char* name;
      std::string sound;
      std::vector<std::string> codec;
    } sources[] = {
        {"film.mkv", tones(kFilm, "5.1(side)"), {"-c:a", "ac3", "-b:a", "448k"}},
        {"wide.mkv", tones(kWide, "7.1"), {"-c:a", "flac"}},
    };
    for (const auto& source : sources) {
      std::vector<std::string> args = {"-f",      "lavfi",     "-i",         flashes,  "-f",
                                       "lavfi",   "-i",        source.sound, "-c:v",   "libx264",
                                       "-preset", "ultrafast", "-pix_fmt",   "yuv420p"};
      args.insert(args.end(), source.codec.begin(), source.codec.end());
      args.push_back(clip(source.name));
      run_system_ffmpeg(args);
    }
    run_system_ffmpeg(
        {"-f", "lavfi", "-i", "sine=frequency=200:duration=3", "-ac", "2", clip("music.m4a")});
  }

  // The level in dB of one channel's own tone, in a narrow band around it.
  static double tone_level(const std::string& file, std::size_t channel, int tone) {
    const std::string band = "bandpass=f=" + std::to_string(tone) + ":width_type=h:w=4";
    const std::string log =
        run_tool("/usr/bin/ffmpeg",
                 {"-hide_banner", "-nostats", "-i", file, "-map", "0:a:0", "-af",
                  "pan=mono|c0=c" + std::to_string(channel) + "," + band + "," + band +
                      ",astats=measure_overall=none:measure_perchannel=RMS_level",
                  "-f", "null", "-"},
                 true);
    std::smatch level;
    EXPECT_TRUE(std::regex_search(log, level, std::regex(R"(RMS level dB: (-?[0-9.]+))"))) << log;
    return level.empty() ? 0 : std::strtod(level[1].str().c_str(), nullptr);
  }

  // The channel configuration that the output's AAC states in its decoder configuration: 0 for
  // a program config element.
  static int aac_channel_configuration() {
    const std::string shown =
        run_tool("/usr/bin/ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_streams",
                                      "-show_data", page_job_output()});
    std::smatch data;
    EXPECT_TRUE(
        std::regex_search(shown, data, std::regex(R"(extradata=\n[0-9a-f]+: ([0-9a-f]{4}))")))
        << shown;
    if (data.empty()) return -1;
    const long config = std::strtol(data[1].str().c_str(), nullptr, 16);
    return static_cast<int>((config >> 3) & 0xf);
  }
};

TEST_F(SoundChannels, EveryChannelKeepsItsSoundInAStandardLayoutAndStaysInSync) {
  const auto speed = [](double factor) {
    return Json{{"adjustSpeed", true}, {"speedMin", factor}, {"speedMax", factor}};
  };
  const Json music = {{"addBackgroundMusic", true},
                      {"musicFile", clip("music.m4a")},
                      {"backgroundMusicVolumeMin", 30},
                      {"backgroundMusicVolumeMax", 30},
                      {"adjustVolume", true},
                      {"volumeLevelMin", 80},
                      {"volumeLevelMax", 80}};
  // amix takes each of its two inputs at half its level.
  const double mixed = 20 * std::log10(0.8 / 2);
  const struct {
    const char* name;
    Json options;
    double gain;  // dB
  } option_sets[] = {
      {"page defaults", Json::object(), 0},
      {"speed 1.2", {{"videoSpeedOptions", speed(1.2)}}, 0},
      {"speed 0.8", {{"videoSpeedOptions", speed(0.8)}}, 0},
      {"speed 1.11, music", {{"videoSpeedOptions", speed(1.11)}, {"audioOptions", music}}, mixed},
      {"music", {{"audioOptions", music}}, mixed},
  };
  const struct {
    const char* source;
    const Channel* channels;
    std::size_t count;
    const char* layout;
    int configuration;
  } sources[] = {
      {"film.mkv", kFilm, std::size(kFilm), "5.1", 6},
      {"wide.mkv", kWide, std::size(kWide), "7.1", 7},
  };
  for (const auto& source : sources) {
    std::vector<double> levels;
    for (std::size_t i = 0; i < source.count; ++i) {
      levels.push_back(tone_level(clip(source.source), i, source.channels[i].tone));
    }
    for (const auto& c : option_sets) {
      SCOPED_TRACE(std::string(source.source) + ", " + c.name);
      const auto out = run_page_job(clip(source.source), c.options);
      const Json sound = first_audio_stream(out);
      EXPECT_EQ(sound.value("channels", 0), static_cast<int>(source.count));
      EXPECT_EQ(sound.value("channel_layout", ""), source.layout);
      EXPECT_EQ(aac_channel_configuration(), source.configuration);
      for (std::size_t i = 0; i < source.count; ++i) {
        EXPECT_NEAR(tone_level(page_job_output(), i, source.channels[i].tone), levels[i] + c.gain,
                    3)
            << source.channels[i].name;
      }
      const std::vector<double> flashes = flash_times(page_job_output());
      const std::vector<double> beeps = beep_times(page_job_output());
      ASSERT_EQ(beeps.size(), 5u);
      ASSERT_EQ(flashes.size(), beeps.size());
      for (std::size_t i = 0; i < beeps.size(); ++i) {
        EXPECT_NEAR(flashes[i], beeps[i], 0.045) << "beep " << i;
      }
    }
  }
}

}  // namespace
