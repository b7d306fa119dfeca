/*
 * Tests build_ffmpeg_args and build_ffmpeg_command, which turn a PrepareFFmpegRequest, and
 * optionally InputFacts learnt about the inputs, into FFmpeg's argument list: inputs, one
 * -filter_complex graph, maps, the output duration, metadata and chapter options, and the output
 * path. Every random choice comes from a ScriptedRandom, so each graph is exact, and build also
 * fails when a scripted value is left undrawn. That pins how many draws each option makes and in
 * what order. Each test starts from base_request, changes some options, and compares the whole
 * list or a slice found with value_after or by fixed indices, so the indices follow the builder's
 * argument order.
 */
#include "ffmpeg_builder/ffmpeg_args.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "request_fixture.hpp"
#include "scripted_random.hpp"
#include "temp_folder.hpp"
#include "warning_capture.hpp"

namespace {

using rw::ffmpeg_builder::build_ffmpeg_args;
using rw::ffmpeg_builder::build_ffmpeg_command;
using rw::ffmpeg_builder::testing::base_request;
using rw::ffmpeg_builder::testing::draws;
using rw::ffmpeg_builder::testing::kColourFilter;
using rw::ffmpeg_builder::testing::kSharpenFilters;
using rw::ffmpeg_builder::testing::ScriptedRandom;
using rw::ffmpeg_builder::testing::TempFolder;
using rw::ffmpeg_builder::testing::WarningCapture;
using Args = std::vector<std::string>;

// With every option off the graph is still this one chain: the colour and sharpen filters on the
// source's video, labelled [vout] for the map.
const std::string kAlwaysOnChain = "[0:v]" + kColourFilter + "," + kSharpenFilters + "[vout]";
// The sound moved by half of atempo's window before its tempo changes.
const std::string kTempoDelay =
    "aresample=async=1:min_hard_comp=0.01:first_pts=0,adelay=delays=20.833333333333332:all=1,";
// The output's timeline after a speed change, at 30 frames a second.
const std::string kTimeline = "fps=30:start_time=0:eof_action=pass,tpad=stop_mode=clone:stop=-1";

// Replays script as the random draws and fails the test when any of them is left unused; on an
// error it returns an empty list so the test goes on to report mismatches.
Args build(const rw::request::PrepareFFmpegRequest& request, const std::vector<double>& script) {
  ScriptedRandom random(script);
  auto args = build_ffmpeg_args(request, random);
  EXPECT_TRUE(args.has_value()) << args.error();
  EXPECT_EQ(random.left(), 0u) << "scripted draws left over";
  return args.value_or(Args{});
}

std::string error_of(const std::expected<Args, std::string>& result) {
  // A success reads as "<no error>", which matches no expected message.
  return result ? "<no error>" : result.error();
}

// The value that follows `option` in the list (the first occurrence).
std::string value_after(const Args& args, std::string_view option) {
  auto at = std::ranges::find(args, option);
  // An option that is missing or last gives "<absent>" instead of reading past the end.
  return at == args.end() || at + 1 == args.end() ? "<absent>" : *(at + 1);
}

// The base request alone: one input, the fixed chain, the video and the source's own sound mapped,
// and a duration of 10 s written with three decimals.
TEST(BuildFFmpegArgs, EveryOptionOff) {
  EXPECT_EQ(build(base_request(), draws({})),
            (Args{"-hide_banner", "-y", "-i", "C:\\in\\clip.mp4", "-filter_complex", kAlwaysOnChain,
                  "-map", "[vout]", "-map", "0:a", "-t", "10.000", "C:\\out\\clip_1.mp4"}));
}

TEST(BuildFFmpegArgs, SpeedWithBackgroundMusic) {
  TempFolder folder;
  auto request = base_request();
  request.options.videoSpeedOptions = {true, 1.25, 1.25};
  auto& audio = request.options.audioOptions;
  audio.addBackgroundMusic = true;
  audio.musicFile = folder.file("song.mp3");
  audio.backgroundMusicVolumeMin = audio.backgroundMusicVolumeMax = 30;
  const std::string video_chain =
      "[0:v]setpts=0.8*PTS," + kTimeline + "," + kColourFilter + "," + kSharpenFilters + "[vout]";

  // The music loops without end and the source's sound is padded, so neither ends the
  // shortest-duration mix and -t alone ends the output. Adding music also brings -map_chapters 0,
  // which keeps the music's chapters out.
  EXPECT_EQ(
      build(request, draws({1.25, 0.3})),
      (Args{"-hide_banner", "-y", "-i", "C:\\in\\clip.mp4", "-stream_loop", "-1", "-i",
            *audio.musicFile, "-filter_complex",
            "[0:a]" + kTempoDelay +
                "atempo=1.25,apad[a0];[1:a]volume=0.3[a1];[a0][a1]amix=inputs=2:duration=shortest"
                "[aout];" +
                video_chain,
            "-map", "[vout]", "-map", "[aout]", "-t", "8.000", "-map_chapters", "0",
            "C:\\out\\clip_1.mp4"}));

  // The source volume, 90 percent drawn as 0.9 after the other two, goes first on the source's
  // sound, before the tempo change.
  audio.adjustVolume = true;
  audio.volumeLevelMin = audio.volumeLevelMax = 90;
  EXPECT_TRUE(value_after(build(request, draws({1.25, 0.3, 0.9})), "-filter_complex")
                  .starts_with("[0:a]volume=0.9," + kTempoDelay +
                               "atempo=1.25,apad[a0];[1:a]volume=0.3[a1];"));

  audio.adjustVolume = false;
  // The second clip becomes input 1 and is looped like the music, which moves to input 2;
  // concatenation draws nothing, so the script stays the same.
  request.options.videoConcatOptions = {true, "C:\\in\\other.mp4", std::nullopt};
  const Args with_concat = build(request, draws({1.25, 0.3}));
  EXPECT_EQ(value_after(with_concat, "-stream_loop"), "-1");
  // Elements 2 to 11 are the three inputs in order.
  EXPECT_EQ(Args(with_concat.begin() + 2, with_concat.begin() + 12),
            (Args{"-i", "C:\\in\\clip.mp4", "-stream_loop", "-1", "-i", "C:\\in\\other.mp4",
                  "-stream_loop", "-1", "-i", *audio.musicFile}));
  // The first clip keeps its width at height 1080. The second is scaled to 1080 high with an even
  // width from its display aspect and square pixels. The two are set side by side as [v], and the
  // speed and the fixed chain then apply to [v].
  EXPECT_EQ(
      value_after(with_concat, "-filter_complex"),
      "[0:v]fps=30,scale=iw:1080:1[v0];[1:V]fps=30,scale=2*round(1080*dar/2):1080:1,setsar=1[v1];"
      "[v0][v1]hstack=inputs=2[v];[0:a]" +
          kTempoDelay +
          "atempo=1.25,apad[a0];[2:a]volume=0.3[a1];[a0][a1]amix="
          "inputs=2:duration=shortest"
          "[aout];[v]setpts=0.8*PTS," +
          kTimeline + "," + kColourFilter + "," + kSharpenFilters + "[vout]");

  // At speed 1 the source's sound is only padded.
  request.options.videoConcatOptions.enableConcat = false;
  // Only the music's volume is drawn now.
  request.options.videoSpeedOptions.adjustSpeed = false;
  EXPECT_TRUE(value_after(build(request, draws({0.3})), "-filter_complex")
                  .starts_with("[0:a]apad[a0];[1:a]volume=0.3[a1];[a0][a1]amix=inputs=2:"
                               "duration=shortest[aout];[0:v]eq="));
}

// Custom mode drops all source metadata and chapters and writes only string values with text: the
// number year, the empty comment and the custom field without a key are left out, and
// customMetadata comes before customFields.
TEST(BuildFFmpegArgs, CustomMetadata) {
  auto request = base_request();
  auto& metadata = request.options.metadataOptions;
  metadata.metadataMode = "custom";
  metadata.customMetadata =
      nlohmann::ordered_json::parse(R"({"title": "Trip", "year": 2024, "comment": ""})");
  metadata.customFields = {{"artist", "Ann"}, {"", "x"}};
  const Args args = build(request, draws({}));
  // From element 11, the duration value, to the end.
  EXPECT_EQ(Args(args.begin() + 11, args.end()),
            (Args{"10.000", "-map_metadata", "-1", "-map_chapters", "-1", "-metadata", "title=Trip",
                  "-metadata", "artist=Ann", "C:\\out\\clip_1.mp4"}));
}

// The mode is matched exactly: "Remove" and "" add nothing, like preserve, while remove and custom
// clear the source's metadata and chapters. Every case also sets a custom field with an empty
// value, which adds nothing.
TEST(BuildFFmpegArgs, MetadataModes) {
  const struct {
    const char* mode;
    const char* custom_metadata;
    Args added;
  } cases[] = {
      {"preserve", nullptr, {}},
      {"Remove", nullptr, {}},
      {"", nullptr, {}},
      {"remove", R"({"title": "Trip"})", {"-map_metadata", "-1", "-map_chapters", "-1"}},
      {"custom", R"(["title", "Trip"])", {"-map_metadata", "-1", "-map_chapters", "-1"}},
      {"custom",
       R"({"": "v", "k": null, "n": {"a": "b"}})",
       {"-map_metadata", "-1", "-map_chapters", "-1", "-metadata", "=v"}},
  };
  for (const auto& c : cases) {
    auto request = base_request();
    request.options.metadataOptions.metadataMode = c.mode;
    // A custom text that is not an object adds no -metadata; in an object a null or an object
    // value is left out, while an empty key is kept and gives "=v".
    if (c.custom_metadata) {
      request.options.metadataOptions.customMetadata =
          nlohmann::ordered_json::parse(c.custom_metadata);
    }
    request.options.metadataOptions.customFields = std::vector<rw::request::CustomField>{{"k", ""}};
    const Args args = build(request, draws({}));
    // From element 12, after the duration, up to the output path.
    EXPECT_EQ(Args(args.begin() + 12, args.end() - 1), c.added) << c.mode;
  }
}

// Speed is drawn from 0.5 to 2 and used rounded to two decimals. 1.004 becomes 1, which changes
// nothing, and 1.125 rounds up to 1.13, so setpts takes 1/1.13 = 0.88495... and the duration is
// 10/1.13 = 8.850 s. A source of 12.345678 s at 1.07 lasts 11.538 s. Without a sound stream no
// audio is mapped at all.
TEST(BuildFFmpegArgs, SpeedAudioChainsAndDuration) {
  const struct {
    const char* name;
    bool has_audio;
    std::optional<double> speed_draw;
    double duration;
    std::string graph_start;  // the chains before the video chain
    Args audio_map;
    std::string seconds;
  } cases[] = {
      {"speed off", true, std::nullopt, 10, "[0:v]eq", {"-map", "0:a"}, "10.000"},
      {"speed 1", true, 1.0, 10, "[0:v]eq", {"-map", "0:a"}, "10.000"},
      {"rounds to 1", true, 1.004, 10, "[0:v]eq", {"-map", "0:a"}, "10.000"},
      {"speed 0.8",
       true,
       0.8,
       10,
       "[0:a]" + kTempoDelay + "atempo=0.8[aout];[0:v]setpts=1.25*PTS," + kTimeline + ",eq",
       {"-map", "[aout]"},
       "12.500"},
      {"half rounds up",
       true,
       1.125,
       10,
       "[0:a]" + kTempoDelay + "atempo=1.13[aout];[0:v]setpts=0.8849557522123894*PTS," + kTimeline +
           ",eq",
       {"-map", "[aout]"},
       "8.850"},
      {"speed 1.07",
       true,
       1.07,
       12.345678,
       "[0:a]" + kTempoDelay + "atempo=1.07[aout];[0:v]setpts=",
       {"-map", "[aout]"},
       "11.538"},
      {"silent at speed 0.8",
       false,
       0.8,
       10,
       "[0:v]setpts=1.25*PTS," + kTimeline + ",eq",
       {},
       "12.500"},
      {"silent", false, std::nullopt, 10, "[0:v]eq", {}, "10.000"},
  };
  for (const auto& c : cases) {
    auto request = base_request();
    // The base request's last stream is its sound; dropping it leaves a silent source.
    if (!c.has_audio) request.video.streams.pop_back();
    request.video.format.duration = c.duration;
    // adjustVolume without music changes nothing and draws nothing.
    request.options.audioOptions.adjustVolume = true;
    std::vector<double> before;
    if (c.speed_draw) {
      // The range only enables the draw; the scripted value decides the speed.
      request.options.videoSpeedOptions = {true, 0.5, 2};
      before.push_back(*c.speed_draw);
    }
    const Args args = build(request, draws(before));
    const std::string graph = value_after(args, "-filter_complex");
    EXPECT_TRUE(graph.starts_with(c.graph_start)) << c.name << ": " << graph;
    EXPECT_EQ(graph.find("volume="), std::string::npos) << c.name;
    const auto map = std::ranges::find(args, "[vout]");
    ASSERT_NE(map, args.end());
    // Whatever stands between the video map and -t is the sound's map.
    EXPECT_EQ(Args(map + 1, std::ranges::find(args, "-t")), c.audio_map) << c.name;
    EXPECT_EQ(value_after(args, "-t"), c.seconds) << c.name;
  }
}

// On a silent source the music alone is the sound: its volume, 0.25, is labelled [aout] without
// any mix, and it is the only value drawn.
TEST(BuildFFmpegArgs, MusicOnASilentSourceIsMixedAlone) {
  TempFolder folder;
  auto request = base_request();
  request.video.streams.pop_back();
  auto& audio = request.options.audioOptions;
  audio.addBackgroundMusic = true;
  audio.musicFile = folder.file("song.wav");
  audio.adjustVolume = true;  // no source sound, so no source volume draw
  const Args args = build(request, draws({0.25}));
  EXPECT_EQ(value_after(args, "-filter_complex"), "[1:a]volume=0.25[aout];" + kAlwaysOnChain);
  EXPECT_EQ(value_after(args, "[vout]"), "-map");
  EXPECT_EQ(value_after(args, "-t"), "10.000");
  // The sound's map is the last thing before -t.
  EXPECT_EQ(*(std::ranges::find(args, "-t") - 1), "[aout]");
}

// Only an absent mode or exactly "horizontal" sets the clips side by side at the first one's
// height. Any other text, even "Horizontal", stacks them at the first one's width, 1920. The stack
// then goes through the fixed chain as [v].
TEST(BuildFFmpegArgs, ConcatModes) {
  const struct {
    std::optional<std::string> mode;
    std::string chains;
  } cases[] = {
      {std::nullopt,
       "[0:v]fps=30,scale=iw:1080:1[v0];[1:V]fps=30,scale=2*round(1080*dar/2):1080:1,setsar=1[v1];"
       "[v0][v1]hstack=inputs=2[v]"},
      {"horizontal",
       "[0:v]fps=30,scale=iw:1080:1[v0];[1:V]fps=30,scale=2*round(1080*dar/2):1080:1,setsar=1[v1];"
       "[v0][v1]hstack=inputs=2[v]"},
      {"Horizontal",
       "[0:v]fps=30,scale=1920:ih:1[v0];[1:V]fps=30,scale=1920:2*round(1920/dar/2):1,setsar=1[v1];"
       "[v0][v1]vstack=inputs=2[v]"},
      {"vertical",
       "[0:v]fps=30,scale=1920:ih:1[v0];[1:V]fps=30,scale=1920:2*round(1920/dar/2):1,setsar=1[v1];"
       "[v0][v1]vstack=inputs=2[v]"},
  };
  for (const auto& c : cases) {
    auto request = base_request();
    request.options.videoConcatOptions = {true, "b.mp4", c.mode};
    const Args args = build(request, draws({}));
    EXPECT_EQ(value_after(args, "-filter_complex"),
              c.chains + ";[v]" + kColourFilter + "," + kSharpenFilters + "[vout]")
        << c.mode.value_or("absent");
  }
  auto request = base_request();
  request.options.videoConcatOptions = {true, std::nullopt, std::nullopt};
  // Concatenation without a second file builds exactly the same list as none.
  EXPECT_EQ(build(request, draws({})), build(base_request(), draws({})));
}

// Music that cannot be chosen, whether a folder holding no audio or a path that does not exist,
// gives one warning and no music input. No volume is drawn, the watermark takes the music's input
// number, and the source's own sound is mapped after [final].
TEST(BuildFFmpegArgs, MusicThatCannotBeChosenIsLeftOut) {
  TempFolder folder;
  folder.file("notes.txt");
  const struct {
    std::string music_file;
    std::string warning;
  } cases[] = {
      {folder.path(),
       "Failed to select music file: No audio files found in directory: " + folder.path()},
      {folder.path() + "/missing", "Failed to select music file: Music directory does not exist: " +
                                       folder.path() + "/missing"},
  };
  for (const auto& c : cases) {
    for (bool concat : {false, true}) {
      WarningCapture warnings;
      auto request = base_request();
      request.options.audioOptions.addBackgroundMusic = true;
      request.options.audioOptions.musicFile = c.music_file;
      request.options.watermarkOptions.mediaWatermark = true;
      request.options.watermarkOptions.watermarkFile = "logo.png";
      request.options.videoConcatOptions = {concat, "b.mp4", std::nullopt};
      const Args args = build(request, draws({}));
      EXPECT_EQ(warnings.messages(), Args{c.warning});
      // Input 1 without a second clip, input 2 with one.
      const std::string watermark_input = concat ? "[2:V]" : "[1:V]";
      EXPECT_NE(value_after(args, "-filter_complex").find(";" + watermark_input + "scale=iw*0.1"),
                std::string::npos);
      EXPECT_EQ(value_after(args, "-map"), "[final]");
      EXPECT_EQ(value_after(args, "[final]"), "-map");  // the source's own sound follows
    }
  }
}

// Inputs run source, second clip, music, watermark, each extra one looped, so the logo's path is
// element 15 and the watermark is input 3. It is scaled to a tenth of its own width, its alpha
// multiplied by 0.8, and laid 10 pixels in from the bottom right of [vout]; the result, [final],
// is mapped before the sound.
TEST(BuildFFmpegArgs, WatermarkIsTheLastInputAndChain) {
  TempFolder folder;
  auto request = base_request();
  request.options.videoConcatOptions = {true, "b.mp4", "vertical"};
  request.options.audioOptions.addBackgroundMusic = true;
  request.options.audioOptions.musicFile = folder.file("a.ogg");
  request.options.watermarkOptions.mediaWatermark = true;
  request.options.watermarkOptions.watermarkFile = "logo.png";
  const Args args = build(request, draws({0.3}));
  EXPECT_EQ(args[15], "logo.png");
  EXPECT_EQ(args[16], "-filter_complex");
  EXPECT_TRUE(args[17].ends_with(
      "[vout];[3:V]scale=iw*0.1:-1,format=rgba,colorchannelmixer=aa=0.8[watermark];"
      "[vout][watermark]overlay=main_w-overlay_w-10:main_h-overlay_h-10[final]"));
  EXPECT_EQ(Args(args.begin() + 18, args.begin() + 22),
            (Args{"-map", "[final]", "-map", "[aout]"}));
}

// A logo probed as VP8 or VP9 with alpha_mode set is decoded with libvpx or libvpx-vp9, named by
// -c:v before its -i, but only when FFmpeg lists that decoder. Any other codec, no alpha, or a
// logo that was not probed adds nothing.
TEST(BuildFFmpegArgs, WatermarkWithAlphaIsReadByLibvpx) {
  using rw::ffmpeg_builder::InputFacts;
  const auto logo = [](const char* codec, bool alpha) {
    rw::request::Stream video{"video", 320, 180};
    video.codec_name = codec;
    video.alpha_mode = alpha;
    return video;
  };
  // The decoders the FFmpeg in use is taken to have, given as the second part of InputFacts.
  const std::vector<std::string> every_decoder = {"vp8", "libvpx", "vp9", "libvpx-vp9"};
  const struct {
    const char* name;
    InputFacts facts;
    Args decoder;
  } cases[] = {
      {"VP9 with alpha", {logo("vp9", true), every_decoder}, {"-c:v", "libvpx-vp9"}},
      {"VP8 with alpha", {logo("vp8", true), every_decoder}, {"-c:v", "libvpx"}},
      {"FFmpeg without libvpx", {logo("vp9", true), {"vp8", "vp9"}}, {}},
      {"VP9 without alpha", {logo("vp9", false), every_decoder}, {}},
      {"another codec", {logo("h264", true), every_decoder}, {}},
      {"not probed", {std::nullopt, every_decoder}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = base_request();
    request.options.watermarkOptions.mediaWatermark = true;
    request.options.watermarkOptions.watermarkFile = "logo.webm";
    ScriptedRandom random(draws({}));
    const auto args = build_ffmpeg_args(request, c.facts, random);
    ASSERT_TRUE(args.has_value()) << args.error();
    Args expected = {"-stream_loop", "-1"};
    expected.insert(expected.end(), c.decoder.begin(), c.decoder.end());
    expected.insert(expected.end(), {"-i", "logo.webm", "-filter_complex"});
    // From element 4, right after the source input, come the watermark's loop option, any decoder,
    // and its -i.
    EXPECT_EQ(Args(args->begin() + 4, args->begin() + 4 + expected.size()), expected);
  }
}

// Under "preserve" the output's chapters are the source's alone, on the output's timeline: FFmpeg
// would take those of the first input that has any, and keep them on the source's clock.
TEST(BuildFFmpegArgs, PreservedChaptersAreTheSourcesOnTheOutputsTimeline) {
  using rw::ffmpeg_builder::Chapter;
  using Chapters = std::vector<Chapter>;
  using namespace std::string_literals;
  // Three chapters of two seconds each over the 6 s source.
  const Chapters three = {{0, 2, "One"}, {2, 4, "Two"}, {4, 6, "Three"}};
  const std::string header = ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\n";
  // At speed 1.2, chapter times are divided by 1.2 and written in milliseconds: 2 s becomes 1667,
  // 4 s 3333 and 6 s 5000. With music the chapters file is input 2 rather than 1. At speed 2 the
  // source lasts 3 s, so the chapter from 5 to 8 s ends at 3000 and the one from 6 s, which starts
  // at the output's end, is dropped. A chapter without a title has no title line.
  const struct {
    const char* name;
    const char* mode;
    std::optional<Chapters> chapters;  // as learnt, nothing when not
    double speed;
    bool music;
    std::optional<double> file_start;
    std::optional<std::string> metadata;  // of the chapters file, which is then the last input
    Args chapter_args;                    // after "-t" and its value
  } cases[] = {
      {"speed 1.2",
       "preserve",
       three,
       1.2,
       false,
       std::nullopt,
       header + "START=0\nEND=1667\ntitle=One\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=1667\nEND=3333\n"
                "title=Two\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=3333\nEND=5000\ntitle=Three\n",
       {"-map_chapters", "1"}},
      {"with music, the last input",
       "preserve",
       Chapters{{0, 6, "All"}},
       1,
       true,
       std::nullopt,
       header + "START=0\nEND=6000\ntitle=All\n",
       {"-map_chapters", "2"}},
      // A title's last backslash would take the line break after it along.
      {"cut at the output's end, none from it on, titles escaped",
       "preserve",
       Chapters{{0, 3, "a=b;c#d\\e\nf"}, {3, 5, std::nullopt}, {5, 8, "cut\\"}, {6, 8, "late"}},
       2,
       false,
       std::nullopt,
       header + "START=0\nEND=1500\ntitle=a\\=b\\;c\\#d\\\\e\\\nf\n[CHAPTER]\nTIMEBASE=1/1000\n"
                "START=1500\nEND=2500\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=2500\nEND=3000\n"
                "title=cut\\\\\0\n"s,
       {"-map_chapters", "1"}},
      {"counted from the file's start",
       "preserve",
       Chapters{{1.4, 3.4, "One"}, {3.4, 11.4, "Two"}},
       1,
       false,
       1.4,
       header + "START=0\nEND=2000\ntitle=One\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\n"
                "END=6000\ntitle=Two\n",
       {"-map_chapters", "1"}},
      {"none on the output",
       "preserve",
       Chapters{{7, 8, "x"}},
       1,
       false,
       std::nullopt,
       std::nullopt,
       {"-map_chapters", "-1"}},
      {"none in the source, music",
       "preserve",
       Chapters{},
       1.2,
       true,
       std::nullopt,
       std::nullopt,
       {"-map_chapters", "0"}},
      {"not learnt, music",
       "preserve",
       std::nullopt,
       1.2,
       true,
       std::nullopt,
       std::nullopt,
       {"-map_chapters", "0"}},
      {"none in the source, alone",
       "preserve",
       Chapters{},
       1.2,
       false,
       std::nullopt,
       std::nullopt,
       {}},
      {"remove",
       "remove",
       three,
       1.2,
       true,
       std::nullopt,
       std::nullopt,
       {"-map_metadata", "-1", "-map_chapters", "-1"}},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    // In the cut case =, ;, #, backslash and line break in a title each get a backslash before
    // them. The expected text is a std::string literal, so it keeps the NUL written after the
    // title's escaped last backslash.
    SCOPED_TRACE(c.name);
    auto request = base_request();
    request.video.format.duration = 6;
    // Chapters are counted from the file's start time: with 1.4, the chapter from 1.4 to 3.4 s
    // becomes 0 to 2000, and the one from 3.4 to 11.4 s is cut at the 6 s end, 6000.
    request.video.format.start_time = c.file_start;
    request.options.metadataOptions.metadataMode = c.mode;
    std::vector<double> before;
    // The speed draw is scripted only when a speed other than 1 is set; music adds its volume draw
    // after it.
    if (c.speed != 1) {
      request.options.videoSpeedOptions = {true, c.speed, c.speed};
      before.push_back(c.speed);
    }
    if (c.music) {
      request.options.audioOptions.addBackgroundMusic = true;
      request.options.audioOptions.musicFile = folder.file("song.mp3");
      before.push_back(0.3);
    }
    rw::ffmpeg_builder::InputFacts facts;
    facts.source_chapters = c.chapters;
    // The chapters are written to this file and read as an extra input with -f ffmetadata, rather
    // than being put on the command line.
    facts.chapters_file = "C:\\work\\tmp\\chapters-1.ffmetadata";
    ScriptedRandom random(draws(before));
    const auto command = build_ffmpeg_command(request, facts, random);
    ASSERT_TRUE(command.has_value()) << command.error();
    const Args& args = command->args;
    // With no chapter inside the output there is no file. Learnt chapters that all lie past the
    // end give -map_chapters -1. An empty or unlearnt list gives -map_chapters 0 with music; an
    // empty list alone adds nothing.
    EXPECT_EQ(command->chapters_metadata, c.metadata);
    const Args inputs = c.metadata ? Args{"-f", "ffmetadata", "-i", facts.chapters_file} : Args{};
    // Skips the source's -i and path, and with music its -stream_loop -1 -i and path, so the
    // chapters input, if any, is all that remains before -filter_complex.
    const auto first_input = std::ranges::find(args, "-i") + 2 + (c.music ? 4 : 0);
    EXPECT_EQ(Args(first_input, std::ranges::find(args, "-filter_complex")), inputs);
    const auto after_t = std::ranges::find(args, "-t") + 2;
    // Whatever follows -t and its value, up to the output path.
    EXPECT_EQ(Args(after_t, args.end() - 1), c.chapter_args);
  }
}

// An audiobook or a recorded course has thousands of chapters; the home platform's command line
// holds 32,767 characters.
TEST(BuildFFmpegArgs, ManyChaptersLeaveTheListAsLong) {
  // Ten thousand chapters of 0.06 s at speed 1.2 go only into the metadata file, so the argument
  // list is as long as with ten. The last one, 599.94 to 600 s, becomes 499950 to 500000 ms.
  auto request = base_request();
  request.video.format.duration = 600;
  request.options.videoSpeedOptions = {true, 1.2, 1.2};
  const auto command_for = [&](int count) {
    rw::ffmpeg_builder::InputFacts facts;
    // emplace marks the chapters as learnt before they are filled in.
    facts.source_chapters.emplace();
    const double length = 600.0 / count;
    for (int i = 0; i < count; ++i) {
      facts.source_chapters->push_back(
          {i * length, (i + 1) * length, "Lecture " + std::to_string(i)});
    }
    facts.chapters_file = "C:\\work\\tmp\\chapters-1.ffmetadata";
    ScriptedRandom random(draws({1.2}));
    auto command = build_ffmpeg_command(request, facts, random);
    EXPECT_TRUE(command.has_value()) << command.error();
    // An empty command on failure keeps the comparisons below running.
    return command.value_or(rw::ffmpeg_builder::FFmpegCommand{});
  };
  const auto length_of = [](const Args& args) {
    std::size_t length = 0;
    // Each argument counts with one separator.
    for (const std::string& arg : args) length += arg.size() + 1;
    return length;
  };
  const auto few = command_for(10);
  const auto many = command_for(10'000);
  EXPECT_EQ(length_of(many.args), length_of(few.args));
  EXPECT_LT(length_of(many.args), 32'767u);
  const std::string& text = many.chapters_metadata.value_or("");
  std::size_t chapters = 0;
  // Counts every [CHAPTER] header, searching on from one past the last one found.
  for (std::size_t at = text.find("[CHAPTER]"); at != std::string::npos;
       at = text.find("[CHAPTER]", at + 1)) {
    ++chapters;
  }
  EXPECT_EQ(chapters, 10'000u);
  EXPECT_TRUE(text.ends_with("START=499950\nEND=500000\ntitle=Lecture 9999\n"))
      << text.substr(text.size() - 80);
}

// Only names that setparams knows reach the graph; an RGB matrix does not fit the YUV output.
TEST(BuildFFmpegArgs, SourcesColourDescriptionEndsTheVideoChain) {
  // Known names are passed on in one setparams after the sharpen filter, and a stream with none
  // adds nothing. In the last case every value is dropped: unknown, a transfer that carries a
  // comma and a further filter, the RGB space gbr, and the range name full.
  const struct {
    const char* name;
    std::optional<std::string> primaries, transfer, space, range;
    std::string filter;
  } cases[] = {
      {"HLG", "bt2020", "arib-std-b67", "bt2020nc", "tv",
       ",setparams=color_primaries=bt2020:color_trc=arib-std-b67:colorspace=bt2020nc:range=tv"},
      {"range alone", std::nullopt, std::nullopt, std::nullopt, "pc", ",setparams=range=pc"},
      {"none", std::nullopt, std::nullopt, std::nullopt, std::nullopt, ""},
      {"unknown, RGB and foreign names", "unknown", "bt709,drawtext=text=x", "gbr", "full", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = base_request();
    rw::request::Stream& video = request.video.streams[0];
    video.color_primaries = c.primaries;
    video.color_transfer = c.transfer;
    video.color_space = c.space;
    video.color_range = c.range;
    // With a watermark the video chain ends at [vout] and the watermark's [1:V]scale= follows,
    // which fixes where setparams must stand.
    request.options.watermarkOptions.mediaWatermark = true;
    request.options.watermarkOptions.watermarkFile = "logo.png";
    const std::string graph = value_after(build(request, draws({})), "-filter_complex");
    EXPECT_TRUE(graph.starts_with("[0:v]" + kColourFilter + "," + kSharpenFilters + c.filter +
                                  "[vout];[1:V]scale="))
        << graph;
  }
}

// The picture is the first stream whose type is exactly "video". Its width and height must both be
// given, and a later complete stream does not stand in. Each error comes before any draw.
TEST(BuildFFmpegArgs, SourceVideoChecks) {
  using rw::request::Stream;
  const struct {
    std::vector<Stream> streams;
    std::string error;
  } cases[] = {
      {{}, "No video stream found"},
      {{{"audio", 1, 1}, {"Video", 1, 1}}, "No video stream found"},
      {{{"audio", 1, 1}, {"video", std::nullopt, std::nullopt}}, "No width"},
      {{{"video", 1920, std::nullopt}, {"video", 1920, 1080}}, "No height"},
  };
  for (const auto& c : cases) {
    auto request = base_request();
    request.video.streams = c.streams;
    ScriptedRandom random({});
    EXPECT_EQ(error_of(build_ffmpeg_args(request, random)), c.error);
    EXPECT_TRUE(random.draws().empty());
  }
  // A data stream and a later size-less video stream are passed over, so the 640x360 stream is the
  // picture.
  auto request = base_request();
  request.video.streams = {{"data", std::nullopt, std::nullopt},
                           {"video", 640, 360},
                           {"video", std::nullopt, std::nullopt}};
  request.options.videoConcatOptions = {true, "b.mp4", "vertical"};
  EXPECT_TRUE(value_after(build(request, draws({})), "-filter_complex")
                  .starts_with("[0:v]fps=30,scale=640:ih:1[v0]"));
}

// A cover picture stored as a video stream is passed over wherever it stands: the next video
// stream is the picture, read by its place among the video streams; a cover alone is no video.
TEST(BuildFFmpegArgs, ACoverPictureIsNeverThePicture) {
  using rw::request::Stream;
  Stream cover{"video", 320, 320};
  cover.attached_pic = true;
  auto request = base_request();
  request.video.streams = {cover, {"video", 640, 360}, {"audio", std::nullopt, std::nullopt}};
  // The picture is the second video stream, so the graph reads it as [0:v:1].
  EXPECT_TRUE(value_after(build(request, draws({})), "-filter_complex").starts_with("[0:v:1]eq="));
  request.options.randomScalingOptions = {true, 1, 1.2, 1.2, 1, 1};
  // The zoom takes the picture's 640x360, not the cover's 320x320.
  EXPECT_NE(
      value_after(build(request, draws({}, {0, 1.2, 0, 0})), "-filter_complex").find(":s=640x360:"),
      std::string::npos);
  request.video.streams = {cover, {"audio", std::nullopt, std::nullopt}};
  ScriptedRandom random({});
  EXPECT_EQ(error_of(build_ffmpeg_args(request, random)), "No video stream found");
}

// A sound of more than two channels changes its tempo channel by channel and takes music in its
// own layout; a layout that AAC states only in a program config element is given the standard
// one with the same channels. Mono and stereo keep their lists.
TEST(BuildFFmpegArgs, SurroundSoundKeepsEveryChannel) {
  // The channel split and join expected at speed 1.25 on 5.1(side) sound, each channel with its
  // own atempo.
  const std::string split =
      "channelsplit=channel_layout=5.1(side)[channel0][channel1][channel2][channel3][channel4]"
      "[channel5];[channel0]atempo=1.25[tempo0];[channel1]atempo=1.25[tempo1];[channel2]atempo="
      "1.25[tempo2];[channel3]atempo=1.25[tempo3];[channel4]atempo=1.25[tempo4];[channel5]atempo="
      "1.25[tempo5];[tempo0][tempo1][tempo2][tempo3][tempo4][tempo5]join=inputs=6:channel_layout="
      "5.1(side)";
  // A 5.1(side) sound is also given -ch_layout 5.1, the standard layout with the same six
  // channels, while a plain 5.1 source needs none. Music is converted to the source's layout only
  // above two channels. Six channels without a named layout get a single atempo.
  const struct {
    const char* name;
    std::int32_t channels;
    const char* layout;
    double speed;
    bool music;
    std::string graph_start;
    std::vector<std::string> after_map;  // what follows the sound's map
  } cases[] = {
      {"5.1(side)", 6, "5.1(side)", 1, false, "[0:v]eq=", {"0:a", "-ch_layout:a:0", "5.1", "-t"}},
      {"5.1(side), speed 1.25",
       6,
       "5.1(side)",
       1.25,
       false,
       "[0:a]" + kTempoDelay + split + "[aout];",
       {"[aout]", "-ch_layout:a:0", "5.1", "-t"}},
      {"5.1(side), speed 1.25, music",
       6,
       "5.1(side)",
       1.25,
       true,
       "[0:a]" + kTempoDelay + split +
           ",apad[a0];[1:a]volume=0.3,aformat=channel_layouts=5.1(side)[a1];",
       {"[aout]", "-ch_layout:a:0", "5.1", "-t"}},
      {"5.1, music",
       6,
       "5.1",
       1,
       true,
       "[0:a]apad[a0];[1:a]volume=0.3,aformat=channel_layouts=5.1[a1];",
       {"[aout]", "-t"}},
      {"stereo, speed 1.25",
       2,
       "stereo",
       1.25,
       false,
       "[0:a]" + kTempoDelay + "atempo=1.25[aout];",
       {"[aout]", "-t"}},
      {"mono, music", 1, "mono", 1, true, "[0:a]apad[a0];[1:a]volume=0.3[a1];", {"[aout]", "-t"}},
      {"six channels, layout not named, speed 1.25",
       6,
       nullptr,
       1.25,
       false,
       "[0:a]" + kTempoDelay + "atempo=1.25[aout];",
       {"[aout]", "-t"}},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = base_request();
    // streams[1] is the base request's sound.
    request.video.streams[1].channels = c.channels;
    if (c.layout) request.video.streams[1].channel_layout = c.layout;
    std::vector<double> before;
    if (c.speed != 1) {
      request.options.videoSpeedOptions = {true, c.speed, c.speed};
      before.push_back(c.speed);
    }
    if (c.music) {
      auto& audio = request.options.audioOptions;
      audio.addBackgroundMusic = true;
      audio.musicFile = folder.file("song.mp3");
      before.push_back(0.3);
    }
    const Args args = build(request, draws(before));
    EXPECT_TRUE(value_after(args, "-filter_complex").starts_with(c.graph_start))
        << value_after(args, "-filter_complex");
    // One past [vout] is "-map"; the elements after it are compared.
    const auto map = std::ranges::find(args, "[vout]") + 1;
    ASSERT_LT(map + static_cast<std::ptrdiff_t>(c.after_map.size()), args.end());
    EXPECT_EQ(Args(map + 1, map + 1 + static_cast<std::ptrdiff_t>(c.after_map.size())),
              c.after_map);
  }
}

// What the filter graph receives: the picture's own size over the padded coded one, turned by
// the display rotation, with odd sides cropped to even for the encoder.
TEST(BuildFFmpegArgs, SizesAreTheUprightEvenPicture) {
  using rw::request::Stream;
  const auto stream = [](std::optional<std::int32_t> width, std::optional<std::int32_t> height,
                         std::optional<double> rotation) {
    Stream video{"video", 1920, 1088};
    video.width = width;
    video.height = height;
    video.rotation = rotation;
    return video;
  };
  // A 1920x1088 stream with no picture size keeps the coded size. Rotations near a quarter or
  // three quarters, 90, -90 or 270.4, swap the sides; 180 and 45 keep them. 1279x719 is cropped to
  // 1278x718, and 853x480 turned -270 stands 480x853 and is cropped to 480x852.
  const struct {
    const char* name;
    Stream video;
    std::string zoom_size;
    std::string crop;  // before the drawn filters
  } cases[] = {
      {"coded size only", {"video", 1920, 1088}, "1920x1088", ""},
      {"padded coded rows", stream(1920, 1080, std::nullopt), "1920x1080", ""},
      {"quarter turn", stream(1920, 1080, 90), "1080x1920", ""},
      {"turned back", stream(1920, 1080, -90), "1080x1920", ""},
      {"three quarters", stream(1920, 1080, 270.4), "1080x1920", ""},
      {"half turn", stream(1920, 1080, 180), "1920x1080", ""},
      {"a slant keeps the size", stream(1920, 1080, 45), "1920x1080", ""},
      {"odd sides", stream(1279, 719, std::nullopt), "1278x718", "crop=1278:718,"},
      {"odd and turned", stream(853, 480, -270), "480x852", "crop=480:852,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = base_request();
    request.video.streams = {c.video};
    request.options.randomScalingOptions = {true, 1, 1.2, 1.2, 1, 1};
    // The zoom draws its segment's start, scale and two offsets.
    const Args args = build(request, draws({}, {0, 1.2, 0, 0}));
    const std::string graph = value_after(args, "-filter_complex");
    // The crop, when needed, comes first, before the frames are put on the output's timeline.
    EXPECT_TRUE(graph.starts_with("[0:v]" + c.crop + "fps=30:start_time=0:eof_action=pass,"))
        << graph;
    EXPECT_NE(graph.find(":d=1:s=" + c.zoom_size + ":fps=30.000,"), std::string::npos) << graph;
  }
}

// Both stack modes crop the odd source to 1278x718 first and size the second clip to the even
// height 718 or the even width 1278.
TEST(BuildFFmpegArgs, OddSourcesStackAtEvenSizes) {
  auto request = base_request();
  request.video.streams = {{"video", 1279, 719}};
  request.video.fps = 25;
  request.options.videoConcatOptions = {true, "b.mp4", "horizontal"};
  EXPECT_TRUE(value_after(build(request, draws({})), "-filter_complex")
                  .starts_with("[0:v]fps=25,crop=1278:718,scale=iw:718:1[v0];"
                               "[1:V]fps=25,scale=2*round(718*dar/"
                               "2):718:1,setsar=1[v1];[v0][v1]hstack=inputs=2[v];[v]eq="));
  request.options.videoConcatOptions.concatMode = "vertical";
  EXPECT_TRUE(value_after(build(request, draws({})), "-filter_complex")
                  .starts_with("[0:v]fps=25,crop=1278:718,scale=1278:ih:1[v0];"
                               "[1:V]fps=25,scale=1278:2*round(1278/dar/"
                               "2):1,setsar=1[v1];[v0][v1]vstack=inputs=2[v];[v]eq="));
}

// A video stream as ffprobe describes its fields and pixels.
rw::request::Stream probed_video(std::int32_t width, std::int32_t height,
                                 const char* field_order = "progressive",
                                 const char* sample_aspect = "1:1") {
  // By default, a progressive picture with square pixels.
  rw::request::Stream video{"video", width, height};
  video.field_order = field_order;
  video.sample_aspect_ratio = sample_aspect;
  return video;
}

// The zoom numbers the frames it is given, so every source's frames are first put on the
// output's timeline, whatever rates the probe states (a slideshow states a steady 1/1): after a
// stack too, which starts where its later picture does.
TEST(BuildFFmpegArgs, ZoomTakesTheFramesOfTheOutputsTimeline) {
  // The fps filter takes the probe's rate, or 30 when none is given; in a stack it goes on [v],
  // after the stack.
  const struct {
    const char* name;
    std::optional<double> fps;  // as the probe rounds the average rate
    bool stacked;
    std::string chain_start;  // of the video chain, up to the colour change
  } cases[] = {
      {"30 fps", 30, false, "[0:v]fps=30"},
      {"a slideshow at 1 fps", 1, false, "[0:v]fps=1"},
      {"rate not given", std::nullopt, false, "[0:v]fps=30"},
      {"in a stack", 30, true, "[v]fps=30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = base_request();
    request.video.fps = c.fps;
    if (c.stacked) request.options.videoConcatOptions = {true, "b.mp4", "horizontal"};
    request.options.randomScalingOptions = {true, 1, 1.2, 1.2, 1, 1};
    const std::string graph =
        value_after(build(request, draws({}, {0, 1.2, 0, 0})), "-filter_complex");
    EXPECT_NE(
        graph.find(c.chain_start + ":start_time=0:eof_action=pass,tpad=stop_mode=clone:stop=-1," +
                   kColourFilter + ",zoompan="),
        std::string::npos)
        << graph;
  }
}

// atempo keeps the time of its first sample, so every sound whose tempo changes is first filled
// from the file's start and wherever it has a hole; at speed 1 the sound keeps its chain.
TEST(BuildFFmpegArgs, SoundIsFilledWhereTheFileHasNoneBeforeItsTempoChanges) {
  // The picture starts at 0.52 s throughout. With a tempo change, sound 0.28 s late, sound first
  // in the file at 0.021 s, sound on time and no starts given all begin with the same fill and
  // delay; at speed 1 nothing is added.
  const struct {
    const char* name;
    std::optional<double> sound_start;
    std::optional<double> file_start;
    double speed;
    bool music;
    std::string graph_start;
  } cases[] = {
      {"0.28 s late", 0.28, 0, 1.25, false, "[0:a]" + kTempoDelay + "atempo=1.25[aout];"},
      {"late, music", 0.28, 0, 1.25, true,
       "[0:a]volume=0.9," + kTempoDelay + "atempo=1.25,apad[a0];[1:a]volume=0.3[a1];"},
      {"late, speed 1", 0.28, 0, 1, false, "[0:v]eq="},
      {"late, music, speed 1", 0.28, 0, 1, true, "[0:a]volume=0.9,apad[a0];"},
      {"first in the file", 0.021, 0.021, 1.25, false,
       "[0:a]" + kTempoDelay + "atempo=1.25[aout];"},
      {"picture late", 0, 0, 1.25, false, "[0:a]" + kTempoDelay + "atempo=1.25[aout];"},
      {"starts not given", std::nullopt, std::nullopt, 1.25, false,
       "[0:a]" + kTempoDelay + "atempo=1.25[aout];"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = base_request();
    request.video.streams[0].start_time = 0.52;
    request.video.streams[1].start_time = c.sound_start;
    request.video.format.start_time = c.file_start;
    request.options.videoSpeedOptions = {true, c.speed, c.speed};
    // Speed is drawn even when its range is 1 to 1, so the script always starts with it; with
    // music the music and source volumes follow.
    std::vector<double> before = {c.speed};
    if (c.music) {
      auto& audio = request.options.audioOptions;
      audio.addBackgroundMusic = true;
      audio.musicFile = folder.file("song.mp3");
      audio.adjustVolume = true;
      before.insert(before.end(), {0.3, 0.9});
    }
    const std::string graph = value_after(build(request, draws(before)), "-filter_complex");
    EXPECT_TRUE(graph.starts_with(c.graph_start)) << graph;
  }
}

// A source is deinterlaced, every frame in one field order, where its file states a field order
// or its decoder flags its frames; the order is the picture's where a sample settled it, else the
// stated one, else the flagged one. Frames that neither the file nor the decoder calls
// interlaced keep every pixel, whatever their size, rate and codec.
TEST(BuildFFmpegArgs, SourcesThatSayTheyAreInterlacedAreDeinterlacedFirst) {
  using rw::ffmpeg_builder::FieldOrder;
  using rw::ffmpeg_builder::SourceFrames;
  // bwdif runs on every frame in the chosen field order, before anything else in the chain.
  const std::string top_first = "bwdif=mode=send_frame:parity=tff:deint=all,";
  const std::string bottom_first = "bwdif=mode=send_frame:parity=bff:deint=all,";
  const auto stream = [](std::int32_t width, std::int32_t height, const char* field_order,
                         std::optional<std::string> codec = "h264") {
    rw::request::Stream video = probed_video(width, height, field_order);
    video.codec_name = std::move(codec);
    return video;
  };
  // Frame facts as read from the decoder, named for what they report; progressive reports nothing
  // interlaced.
  const SourceFrames progressive{};
  const SourceFrames flagged_bottom{true, FieldOrder::bottom_first, std::nullopt};
  const SourceFrames flagged_bottom_shown_top{true, FieldOrder::bottom_first,
                                              FieldOrder::top_first};
  const SourceFrames stated_only_shown_top{false, FieldOrder::top_first, FieldOrder::top_first};
  // A stated "tb" is bottom first, as its picture is shown, and "bt" is top first. An order shown
  // by a sample overrides both the stated and the flagged one. Flags alone count when the file
  // says progressive or gives no order. With nothing stated and nothing flagged, or frames not
  // read, there is no deinterlacing at any size, rate or codec.
  const struct {
    const char* name;
    rw::request::Stream video;
    std::optional<SourceFrames> frames;
    bool stacked;
    std::string graph_start;
  } cases[] = {
      {"stated top first", stream(1920, 1080, "tt"), progressive, false,
       "[0:v]" + top_first + "eq="},
      {"stated bottom first", stream(1920, 1080, "bb"), progressive, false,
       "[0:v]" + bottom_first + "eq="},
      {"top coded first, bottom shown first", stream(720, 576, "tb"), std::nullopt, false,
       "[0:v]" + bottom_first + "eq="},
      {"stated at any size and codec", stream(320, 240, "bt", "hevc"), std::nullopt, false,
       "[0:v]" + top_first + "eq="},
      {"stated, frames flagged the other way, picture as stated", stream(1920, 1080, "tt"),
       flagged_bottom_shown_top, false, "[0:v]" + top_first + "eq="},
      {"stated the wrong way", stream(720, 576, "bb"), stated_only_shown_top, false,
       "[0:v]" + top_first + "eq="},
      {"said progressive, frames flagged", stream(720, 576, "progressive"), flagged_bottom, false,
       "[0:v]" + bottom_first + "eq="},
      {"said progressive, frames flagged the wrong way", stream(1920, 1080, "progressive"),
       flagged_bottom_shown_top, false, "[0:v]" + top_first + "eq="},
      {"no field order, frames flagged", stream(720, 480, ""), flagged_bottom, false,
       "[0:v]" + bottom_first + "eq="},
      {"stacked", stream(1920, 1080, "tt"), progressive, true,
       "[0:v]" + top_first + "fps=25,scale=iw:1080:1[v0];"},
      {"1080p30 screen recording", stream(1920, 1080, "progressive"), progressive, false,
       "[0:v]eq="},
      {"PAL DVD", stream(720, 576, "progressive", "mpeg2video"), progressive, false, "[0:v]eq="},
      {"webcam, field order unknown", stream(640, 480, "unknown", "mjpeg"), progressive, false,
       "[0:v]eq="},
      {"frames not read", stream(1920, 1080, "progressive"), std::nullopt, false, "[0:v]eq="},
      {"progressive stacked", stream(720, 576, "progressive"), progressive, true,
       "[0:v]fps=25,scale=iw:576:1[v0];"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = base_request();
    request.video.streams[0] = c.video;
    request.video.fps = 25;
    // In a stack, deinterlacing comes before the fps and scale filters.
    if (c.stacked) request.options.videoConcatOptions = {true, "b.mp4", "horizontal"};
    rw::ffmpeg_builder::InputFacts facts;
    facts.source_frames = c.frames;
    ScriptedRandom random(draws({}));
    const auto args = build_ffmpeg_args(request, facts, random);
    ASSERT_TRUE(args.has_value()) << args.error();
    const std::string graph = value_after(*args, "-filter_complex");
    EXPECT_TRUE(graph.starts_with(c.graph_start)) << graph;
  }
  // An odd interlaced source is deinterlaced before it is cropped to even.
  auto odd = base_request();
  odd.video.streams[0] = probed_video(1279, 719, "tt");
  EXPECT_TRUE(value_after(build(odd, draws({})), "-filter_complex")
                  .starts_with("[0:v]" + top_first + "crop=1278:718,eq="));
}

// A stack takes the first picture's pixel shape for the whole, so both are brought to square
// pixels; alone, a source keeps its own pixels and shows its shape as it is.
TEST(BuildFFmpegArgs, NonSquarePixelsStackInSquarePixels) {
  using rw::request::Stream;
  // A 720x576 picture with the given pixel shape.
  const auto dvd = [](const char* sample_aspect) {
    return probed_video(720, 576, "progressive", sample_aspect);
  };
  Stream turned = dvd("64:45");
  turned.rotation = 90;
  // In a stack the first picture is scaled to its shown size with square pixels. At 64:45, 720
  // wide shows 1024; at 12:11 it shows 785.45, rounded to the even 786; 720x480 at 8:9 shows 640.
  // Turned a quarter, 1024x576 stands as 576x1024. Square pixels, or unknown ones (0:1), keep iw
  // and need no setsar.
  const struct {
    const char* name;
    Stream video;
    const char* mode;
    std::string chains;
  } cases[] = {
      {"16:9 DVD beside", dvd("64:45"), "horizontal",
       "[0:v]fps=25,scale=1024:576:1,setsar=1[v0];"
       "[1:V]fps=25,scale=2*round(576*dar/2):576:1,setsar=1[v1];[v0][v1]hstack=inputs=2[v]"},
      {"16:9 DVD above", dvd("64:45"), "vertical",
       "[0:v]fps=25,scale=1024:576:1,setsar=1[v0];"
       "[1:V]fps=25,scale=1024:2*round(1024/dar/2):1,setsar=1[v1];[v0][v1]vstack=inputs=2[v]"},
      {"4:3 DVD, rounded to even", dvd("12:11"), "horizontal",
       "[0:v]fps=25,scale=786:576:1,setsar=1[v0];"
       "[1:V]fps=25,scale=2*round(576*dar/2):576:1,setsar=1[v1];[v0][v1]hstack=inputs=2[v]"},
      {"NTSC 4:3", probed_video(720, 480, "progressive", "8:9"), "horizontal",
       "[0:v]fps=25,scale=640:480:1,setsar=1[v0];"
       "[1:V]fps=25,scale=2*round(480*dar/2):480:1,setsar=1[v1];[v0][v1]hstack=inputs=2[v]"},
      {"turned a quarter", turned, "horizontal",
       "[0:v]fps=25,scale=576:1024:1,setsar=1[v0];"
       "[1:V]fps=25,scale=2*round(1024*dar/2):1024:1,setsar=1[v1];[v0][v1]hstack=inputs=2[v]"},
      {"square pixels", dvd("1:1"), "horizontal",
       "[0:v]fps=25,scale=iw:576:1[v0];"
       "[1:V]fps=25,scale=2*round(576*dar/2):576:1,setsar=1[v1];[v0][v1]hstack=inputs=2[v]"},
      {"aspect unknown", dvd("0:1"), "horizontal",
       "[0:v]fps=25,scale=iw:576:1[v0];"
       "[1:V]fps=25,scale=2*round(576*dar/2):576:1,setsar=1[v1];[v0][v1]hstack=inputs=2[v]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = base_request();
    request.video.streams[0] = c.video;
    request.video.fps = 25;
    request.options.videoConcatOptions = {true, "b.mp4", c.mode};
    EXPECT_TRUE(value_after(build(request, draws({})), "-filter_complex")
                    .starts_with(c.chains + ";[v]eq="));
  }

  // The zoom squeezes a stack to the source's shown shape; alone, to its stored size.
  auto request = base_request();
  request.video.streams[0] = dvd("64:45");
  request.video.fps = 25;
  request.options.randomScalingOptions = {true, 1, 1.2, 1.2, 1, 1};
  // Reads the size zoompan is given, between ":d=1:s=" and the next colon.
  const auto zoom_size = [&] {
    const std::string graph =
        value_after(build(request, draws({}, {0, 1.2, 0, 0})), "-filter_complex");
    const std::size_t at = graph.find(":d=1:s=") + 7;
    return graph.substr(at, graph.find(':', at) - at);
  };
  // Alone, the zoom works at the stored 720x576; in a stack, at the shown 1024x576.
  EXPECT_EQ(zoom_size(), "720x576");
  request.options.videoConcatOptions = {true, "b.mp4", "horizontal"};
  EXPECT_EQ(zoom_size(), "1024x576");
}

// Only 8-bit 4:2:0 sources, yuv420p or yuvj420p, or a format not given, are left as they are;
// anything else is converted with -pix_fmt yuv420p.
TEST(BuildFFmpegArgs, OutputsAreEightBitFourTwoZero) {
  const struct {
    std::optional<std::string> pixel_format;
    Args added;
  } cases[] = {
      {std::nullopt, {}},
      {"yuv420p", {}},
      {"yuvj420p", {}},
      {"yuv444p", {"-pix_fmt", "yuv420p"}},
      {"yuv420p10le", {"-pix_fmt", "yuv420p"}},
      {"gbrp", {"-pix_fmt", "yuv420p"}},
  };
  for (const auto& c : cases) {
    auto request = base_request();
    request.video.streams[0].pix_fmt = c.pixel_format;
    const Args args = build(request, draws({}));
    // Between the audio map and the duration.
    EXPECT_EQ(Args(args.begin() + 10, args.end() - 3), c.added) << c.pixel_format.value_or("-");
  }
}

// A range in use fails when its minimum exceeds its maximum or either bound is not finite, naming
// the option and its values. audioOptions lists music on, file, volume on, volume min and max,
// then music volume min and max. A duration that is not finite fails too: any speed from 0 to
// 0.004 rounds to 0, and 10 s at speed 0 is not finite.
TEST(BuildFFmpegArgs, RangesThatCannotBeDrawnFromFail) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  using Request = rw::request::PrepareFFmpegRequest;
  TempFolder folder;
  const std::string music = folder.file("m.mp3");
  const struct {
    std::function<void(Request&)> change;
    std::string error;
  } cases[] = {
      {[](Request& r) {
         r.options.videoSpeedOptions = {true, 1.5, 1.2};
       },
       "Invalid range: speedMin 1.5 is greater than speedMax 1.2"},
      {[](Request& r) {
         r.options.videoSpeedOptions = {true, 1, kInf};
       },
       "Invalid range: speedMax inf is not a finite number"},
      {[](Request& r) {
         r.options.videoSpeedOptions = {true, std::nan(""), 1};
       },
       "Invalid range: speedMin NaN is not a finite number"},
      {[&](Request& r) { r.options.audioOptions = {true, music, false, 80, 100, 50, 40}; },
       "Invalid range: backgroundMusicVolumeMin 50 is greater than backgroundMusicVolumeMax 40"},
      {[&](Request& r) { r.options.audioOptions = {true, music, true, 100, 80, 20, 40}; },
       "Invalid range: volumeLevelMin 100 is greater than volumeLevelMax 80"},
      {[](Request& r) {
         auto& text = r.options.scrollingTextOptions;
         text.enable = text.scrolling = true;
         text.text = "hi";
         text.scrollSpeedMin = 4;
         text.scrollSpeedMax = 2;
       },
       "Invalid range: scrollSpeedMin 4 is greater than scrollSpeedMax 2"},
      {[](Request& r) {
         r.options.videoEffectsOptions = {true, 2, 1, 0, 1};
       },
       "Invalid range: fadeInDurationMin 2 is greater than fadeInDurationMax 1"},
      {[](Request& r) {
         r.options.videoEffectsOptions = {true, 0, 1, -kInf, 1};
       },
       "Invalid range: fadeOutDurationMin -inf is not a finite number"},
      {[](Request& r) {
         r.options.randomScalingOptions.enableRandomScaling = true;
         r.options.randomScalingOptions.scaleMax = kInf;
       },
       "Invalid range: scaleMax inf is not a finite number"},
      {[](Request& r) {
         r.options.randomScalingOptions.enableRandomScaling = true;
         r.video.format.duration = kInf;
       },
       "Invalid output duration: duration inf at speed 1 is not finite"},
      {[](Request& r) {
         r.options.randomScalingOptions.enableRandomScaling = true;
         r.options.videoSpeedOptions = {true, 0, 0.004};
       },
       "Invalid output duration: duration 10 at speed 0 is not finite"},
  };
  for (const auto& c : cases) {
    Request request = base_request();
    c.change(request);
    EXPECT_EQ(error_of(build_ffmpeg_args(request)), c.error);
  }
}

// Ranges of options that are off go unchecked, even reversed or infinite, as does the scroll speed
// when the text does not scroll.
TEST(BuildFFmpegArgs, UnusedRangesAreNotChecked) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  auto request = base_request();
  request.options.videoSpeedOptions = {false, 2, 1};
  request.options.audioOptions = {false, std::nullopt, true, 100, 80, 50, 40};
  request.options.scrollingTextOptions.scrollSpeedMin = 9;  // not scrolling
  request.options.videoEffectsOptions = {false, 2, 1, 2, 1};
  request.options.randomScalingOptions.scaleMax = kInf;
  EXPECT_TRUE(build_ffmpeg_args(request).has_value());
}

// With the builder's own random draws, two builds of one request give different graphs, so the
// draws are not repeated from call to call.
TEST(BuildFFmpegArgs, TwoCallsDrawDifferentValues) {
  const auto request = base_request();
  const auto first = build_ffmpeg_args(request);
  const auto second = build_ffmpeg_args(request);
  ASSERT_TRUE(first && second);
  EXPECT_NE(value_after(*first, "-filter_complex"), value_after(*second, "-filter_complex"));
}

}  // namespace
