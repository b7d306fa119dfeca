/*
 * Tests build_video_filters and build_watermark_chains. build_video_filters turns a request, an
 * output timeline, a frame size and a RandomSource into an ordered list of filter strings. Scripts
 * are built with draws(), which puts the values a case needs before the colour change's three
 * draws and, when a between list is given, between those and the sharpening's three. The order of
 * a script must therefore match the order in which the builder draws. optional_filters drops the
 * always-on tail, so a case compares only what its options add.
 */
#include "ffmpeg_builder/video_filters.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "ffmpeg_builder/drawtext_font.hpp"
#include "ffmpeg_builder/output_timeline.hpp"
#include "ffmpeg_builder/watermark_chains.hpp"
#include "request_fixture.hpp"
#include "scripted_random.hpp"
#include "warning_capture.hpp"

namespace {

using rw::ffmpeg_builder::build_video_filters;
using rw::ffmpeg_builder::build_watermark_chains;
using rw::ffmpeg_builder::drawtext_font_file;
using rw::ffmpeg_builder::output_timeline;
using rw::ffmpeg_builder::thread_random_source;
using rw::ffmpeg_builder::testing::base_request;
using rw::ffmpeg_builder::testing::draws;
using rw::ffmpeg_builder::testing::kColourFilter;
using rw::ffmpeg_builder::testing::ScriptedRandom;
using rw::ffmpeg_builder::testing::WarningCapture;
using Filters = std::vector<std::string>;

// The filters before the always-on colour change, for the given speed and draws.
Filters optional_filters(const rw::request::PrepareFFmpegRequest& request, double speed,
                         const std::vector<double>& before) {
  // left() being zero afterwards confirms that every scripted value was used, so a script with
  // extra values fails as well.
  ScriptedRandom random(draws(before));
  auto filters = build_video_filters(request, output_timeline(request.video, std::nullopt, speed),
                                     1920, 1080, random);
  EXPECT_TRUE(filters.has_value()) << filters.error();
  EXPECT_EQ(random.left(), 0u);
  if (!filters) return {};
  auto colour = std::ranges::find(*filters, kColourFilter);
  // The colour filter must be followed by exactly unsharp, hqdn3d and noise. This only holds
  // without zoom, because zoompan sits after the colour filter.
  EXPECT_EQ(filters->end() - colour, 4) << "colour change not fourth from the end";
  // After a failed build the list is empty, since the expectation above has already reported the
  // error.
  return Filters(filters->begin(), colour);
}

// The font file as it stands in the graph (the configured path holds nothing to escape).
std::string font() {
  // The font path is wrapped in single quotes without any escaping.
  return "fontfile='" + std::string(drawtext_font_file()) + "'";
}

TEST(BuildVideoFilters, EveryOptionOffGivesTheFourAlwaysOnFilters) {
  ScriptedRandom random(draws({}));
  const auto filters = build_video_filters(
      base_request(), output_timeline(base_request().video, std::nullopt, 1), 1920, 1080, random);
  ASSERT_TRUE(filters.has_value());
  ASSERT_EQ(filters->size(), 4u);
  EXPECT_EQ((*filters)[0], kColourFilter);
  EXPECT_TRUE((*filters)[1].starts_with("unsharp="));
  EXPECT_TRUE((*filters)[2].starts_with("hqdn3d="));
  EXPECT_TRUE((*filters)[3].starts_with("noise="));
  // The six always-on draws in order are brightness, contrast, saturation, the unsharp amount, the
  // third hqdn3d value and the noise strength.
  const std::pair<double, double> ranges[] = {{-0.05, 0.05}, {0.95, 1.05}, {0.95, 1.05},
                                              {1.0, 1.2},    {4.0, 10.0},  {1.0, 10.0}};
  ASSERT_EQ(random.draws().size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(random.draws()[i].low, ranges[i].first) << i;
    EXPECT_EQ(random.draws()[i].high, ranges[i].second) << i;
  }
}

TEST(BuildVideoFilters, RealGeneratorKeepsEveryValueInItsRange) {
  auto request = base_request();
  auto& text = request.options.scrollingTextOptions;
  text.enable = true;
  text.text = "x";
  // All filters are joined with commas and the eight drawn numbers are captured in draw order. The
  // first two are the text's x and y percentages, written as w*0.NN and h*0.NN.
  const std::regex pattern(
      R"(drawtext=.*:x=w\*0\.(\d+):y=h\*0\.(\d+),eq=brightness=(\S+):contrast=(\S+):)"
      R"(saturation=(\S+),unsharp=.*:chroma_amount=(\S+),hqdn3d=1\.5:(\S+):6:6,)"
      R"(noise=alls=(\S+):allf=t)");
  const std::pair<double, double> ranges[] = {{10, 80},     {10, 80},   {-0.05, 0.05}, {0.95, 1.05},
                                              {0.95, 1.05}, {1.0, 1.2}, {4.0, 10.0},   {1.0, 10.0}};
  std::set<std::string> positions;
  for (int call = 0; call < 3000; ++call) {
    const auto filters =
        build_video_filters(request, output_timeline(request.video, std::nullopt, 1), 1920, 1080,
                            thread_random_source());
    ASSERT_TRUE(filters.has_value());
    std::string joined;
    for (const std::string& filter : *filters) joined += (joined.empty() ? "" : ",") + filter;
    std::smatch values;
    ASSERT_TRUE(std::regex_match(joined, values, pattern)) << joined;
    for (std::size_t i = 0; i < std::size(ranges); ++i) {
      const double value = std::stod(values[i + 1]);
      ASSERT_TRUE(ranges[i].first <= value && value <= ranges[i].second) << joined;
    }
    positions.insert(values[1]);
  }
  // After 3000 calls, both ends of the 10 to 80 position range must have appeared.
  EXPECT_TRUE(positions.contains("10") && positions.contains("80"));
}

TEST(BuildVideoFilters, SpeedSetsPictureTiming) {
  const std::pair<double, const char*> cases[] = {
      {1.25, "setpts=0.8*PTS"}, {0.8, "setpts=1.25*PTS"}, {1.1, "setpts=0.9090909090909091*PTS"}};
  for (const auto& [speed, filter] : cases) {
    EXPECT_EQ(
        optional_filters(base_request(), speed, {}),
        (Filters{filter, "fps=30:start_time=0:eof_action=pass", "tpad=stop_mode=clone:stop=-1"}));
  }
}

TEST(BuildVideoFilters, SubtitlesNeedBothTheSwitchAndTheFile) {
  auto request = base_request();
  // The options are the switch, the font size and the colour. The colour is written in ASS order:
  // #FFAA00 becomes &H00 followed by 00, AA, FF.
  request.options.subtitleOptions = {true, 24, "#FFAA00"};
  request.video.subtitleInfo = rw::request::SubtitleInfo{"C:\\subs\\clip.srt"};
  EXPECT_EQ(optional_filters(request, 1, {}),
            Filters{"subtitles='C\\:\\\\subs\\\\clip.srt':force_style='FontName=Arial,FontSize=24,"
                    "PrimaryColour=&H0000AAFF,OutlineColour=&H80000000,BackColour=&H40000000,"
                    "BorderStyle=1,Outline=1,Shadow=1,MarginV=20'"});

  WarningCapture warnings;
  // This colour gives PrimaryColour=&H00FFFFFF and exactly one warning.
  request.options.subtitleOptions.hardcodingSubtitleFontColor = "#FFF";
  EXPECT_NE(optional_filters(request, 1, {})[0].find("PrimaryColour=&H00FFFFFF,"),
            std::string::npos);
  EXPECT_EQ(warnings.messages().size(), 1u);

  // Turning the switch off or removing the subtitle file each leaves no subtitle filter.
  request.options.subtitleOptions.hardcodingSubtitle = false;
  EXPECT_EQ(optional_filters(request, 1, {}), Filters{});
  request.options.subtitleOptions.hardcodingSubtitle = true;
  request.video.subtitleInfo.reset();
  EXPECT_EQ(optional_filters(request, 1, {}), Filters{});
}

TEST(BuildVideoFilters, ScrollingTextWithAndWithoutBox) {
  auto request = base_request();
  auto& text = request.options.scrollingTextOptions;
  text.enable = true;
  text.text = "Sale: 50% (today)";
  text.fontSize = 36;
  text.fontColor = "#A3FF7F";
  text.scrolling = true;
  text.scrollDirection = "right";
  text.scrollSpeedMax = 20;
  const std::string start =
      "drawtext=text='Sale\\: 50\\\\% \\(today\\)':" + font() + ":fontsize=36:fontcolor=#A3FF7F";
  // The first draw is the scroll speed, and the filter moves at 20 times it: 15 gives t*300. The
  // second draw, 42, is the fixed y percentage.
  EXPECT_EQ(optional_filters(request, 1, {15, 42}),
            Filters{start + ":x=mod(t*300\\,w+tw)-tw:y=h*0.42"});

  text.enableBackground = true;
  // The doubled # still gives 0x000000. The box settings are placed before the position.
  text.backgroundColor = "##000000";
  text.backgroundOpacity = 1;
  EXPECT_EQ(optional_filters(request, 1, {15, 42}),
            Filters{start + ":box=1:boxcolor=0x000000@1:x=mod(t*300\\,w+tw)-tw:y=h*0.42"});
}

TEST(BuildVideoFilters, TextPositionByDirection) {
  const struct {
    bool scrolling;
    const char* direction;
    std::vector<double> draws;
    const char* position;
  } cases[] = {
      {true, "up", {2, 10}, ":x=w*0.10:y=h-mod(t*40\\,h+th)"},
      {true, "down", {3, 80}, ":x=w*0.80:y=mod(t*60\\,h+th)-th"},
      {true, "left", {1, 33}, ":x=w-mod(t*20\\,w+tw):y=h*0.33"},
      {true, "right", {3, 50}, ":x=mod(t*60\\,w+tw)-tw:y=h*0.50"},
      {true, "Up", {2, 11, 12}, ":x=w*0.11:y=h*0.12"},
      {true, "diagonal", {2, 11, 12}, ":x=w*0.11:y=h*0.12"},
      {false, "up", {70, 20}, ":x=w*0.70:y=h*0.20"},
  };
  for (const auto& c : cases) {
    auto request = base_request();
    auto& text = request.options.scrollingTextOptions;
    text.enable = true;
    // Empty text is still drawn; only absent text removes the filter, as shown further down.
    text.text = "";
    text.scrolling = c.scrolling;
    text.scrollDirection = c.direction;
    const Filters filters = optional_filters(request, 1, c.draws);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_TRUE(filters[0].starts_with("drawtext=text='':fontfile='")) << filters[0];
    EXPECT_TRUE(filters[0].ends_with(":fontsize=30:fontcolor=#FFFFFF" + std::string(c.position)))
        << c.direction << ": " << filters[0];
  }
}

TEST(BuildVideoFilters, ScrollSpeedAndPositionRanges) {
  auto request = base_request();
  auto& text = request.options.scrollingTextOptions;
  text.enable = true;
  text.text = "x";
  text.scrolling = true;
  // Minimum and maximum are both 10, so 10 is the only scripted speed that ScriptedRandom accepts.
  // 10 times 20 gives t*200.
  text.scrollSpeedMin = text.scrollSpeedMax = 10;
  ScriptedRandom random(draws({10, 44}));
  const auto filters = build_video_filters(request, output_timeline(request.video, std::nullopt, 1),
                                           1920, 1080, random);
  ASSERT_TRUE(filters.has_value());
  EXPECT_TRUE((*filters)[0].ends_with(":x=mod(t*200\\,w+tw)-tw:y=h*0.44"));
  EXPECT_EQ(random.draws()[0].kind, 'i');
  EXPECT_EQ(random.draws()[1].kind, 'i');
  EXPECT_EQ(random.draws()[1].low, 10);
  EXPECT_EQ(random.draws()[1].high, 80);

  // A disabled switch or absent text adds no filter and makes no draws.
  text.enable = false;
  EXPECT_EQ(optional_filters(request, 1, {}), Filters{});
  text.enable = true;
  text.text.reset();
  EXPECT_EQ(optional_filters(request, 1, {}), Filters{});
}

TEST(BuildVideoFilters, FadesAreCutToAQuarterOfTheOutput) {
  const struct {
    double duration;
    double speed;
    double fade_in;
    double fade_out;
    Filters fades;
  } cases[] = {
      {10, 1, 0.75, 3.1, {"fade=in:st=0:d=0.75", "fade=out:st=7.5:d=2.5"}},
      {10,
       2,
       2,
       0.5,
       {"setpts=0.5*PTS", "fps=30:start_time=0:eof_action=pass", "tpad=stop_mode=clone:stop=-1",
        "fade=in:st=0:d=1.25", "fade=out:st=4.5:d=0.5"}},
      {10, 1, 0, 1, {"fade=out:st=9:d=1"}},
      {10, 1, 1, 0, {"fade=in:st=0:d=1"}},
      {0, 1, 1, 1, {}},
  };
  for (const auto& c : cases) {
    auto request = base_request();
    request.video.format.duration = c.duration;
    request.options.videoEffectsOptions = {true, 0, 4, 0, 4};
    EXPECT_EQ(optional_filters(request, c.speed, {c.fade_in, c.fade_out}), c.fades)
        << c.fade_in << " " << c.fade_out;
  }
}

TEST(BuildVideoFilters, ZoomStandsBetweenColourAndSharpening) {
  auto request = base_request();
  request.options.randomScalingOptions = {true, 1, 1, 1.3, 1, 3};
  // The zoom draws its length, start, scale and two offsets after the colour change. A start of
  // 1.5 s and a length of 2 s at 30 frames a second give frames 45 to 104.
  ScriptedRandom random(draws({}, {2, 1.5, 1.23456, 0.1, -0.25}));
  const auto filters = build_video_filters(request, output_timeline(request.video, std::nullopt, 1),
                                           1920, 1080, random);
  ASSERT_TRUE(filters.has_value());
  // The seven filters are fps, tpad, colour, zoompan and the three sharpening filters, so the
  // colour filter is third.
  ASSERT_EQ(filters->size(), 7u);
  EXPECT_EQ((*filters)[2], kColourFilter);
  EXPECT_TRUE((*filters)[3].starts_with("zoompan=z='if(between(on,45,104),"));
  EXPECT_TRUE((*filters)[4].starts_with("unsharp="));
}

// Frames are put on the output's timeline once, straight after a speed change: at the output's
// rate, from the output's start to its end, so that a slideshow's last picture is not lost. Text
// and fades stay where they were; each filter is shown by its name, the timeline's by their whole
// text.
TEST(BuildVideoFilters, FramesArePutOnTheOutputsTimelineOnce) {
  const std::string from_start_to_end = ":start_time=0:eof_action=pass";
  const std::string hold = "tpad=stop_mode=clone:stop=-1";
  const struct {
    const char* name;
    std::optional<double> fps;
    double speed;
    bool zoom;
    // With a minimum of 1.5 against a maximum of 1.3, nothing is drawn for the zoom and no
    // timeline filters are added.
    double scale_min;  // above the maximum, the zoom places nothing
    Filters expected;  // up to the sharpening
  } cases[] = {
      {"neither", 24, 1, false, 1, {"eq"}},
      {"zoom", 24, 1, true, 1, {"fps=24" + from_start_to_end, hold, "eq", "zoompan"}},
      {"zoom that places nothing", 24, 1, true, 1.5, {"eq"}},
      {"speed-up",
       24,
       1.2,
       false,
       1,
       {"setpts", "fps=24" + from_start_to_end, hold, "drawtext", "eq"}},
      {"speed-up, zoom",
       24,
       1.2,
       true,
       1,
       {"setpts", "fps=24" + from_start_to_end, hold, "drawtext", "eq", "zoompan"}},
      {"rate not given, slow-down, zoom",
       std::nullopt,
       0.8,
       true,
       1,
       {"setpts", "fps=30" + from_start_to_end, hold, "drawtext", "eq", "zoompan"}},
      {"half a frame a second, zoom",
       0.5,
       1,
       true,
       1,
       {"fps=1" + from_start_to_end, hold, "eq", "zoompan"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = base_request();
    request.video.fps = c.fps;
    // Text is switched on only for speed changes, which shows that the timeline filters come
    // before drawtext.
    request.options.scrollingTextOptions.enable = c.speed != 1;
    request.options.scrollingTextOptions.text = "t";
    request.options.randomScalingOptions = {c.zoom, 1, c.scale_min, 1.3, 1, 3};
    // The text's two position draws, and the zoom's length, start, scale and offsets.
    const bool placed = c.zoom && c.scale_min <= 1.3;
    ScriptedRandom random(
        draws(c.speed != 1 ? std::vector<double>{20, 30} : std::vector<double>{},
              placed ? std::vector<double>{2, 1.5, 1.2, 0, 0} : std::vector<double>{}));
    const auto filters = build_video_filters(
        request, output_timeline(request.video, std::nullopt, c.speed), 1920, 1080, random);
    ASSERT_TRUE(filters.has_value()) << filters.error();
    Filters shown;
    for (const std::string& filter : *filters) {
      if (filter.starts_with("unsharp")) break;
      // Timeline filters are compared in full to check the rate. A source at 0.5 frames a second
      // gives fps=1.
      const bool timeline = filter.starts_with("fps=") || filter.starts_with("tpad=");
      shown.push_back(timeline ? filter : filter.substr(0, filter.find('=')));
    }
    EXPECT_EQ(shown, c.expected);
  }
}

// Unknown or wrongly cased positions fall back to bottom-right. A custom 90% becomes 0.9 for both
// the main frame and the overlay. The second argument names the input stream, as in [1:V].
TEST(BuildWatermarkChains, Positions) {
  const struct {
    const char* position;
    const char* overlay;
  } cases[] = {
      {"top-left", "overlay=10:10"},
      {"top-right", "overlay=main_w-overlay_w-10:10"},
      {"bottom-left", "overlay=10:main_h-overlay_h-10"},
      {"bottom-right", "overlay=main_w-overlay_w-10:main_h-overlay_h-10"},
      {"Center", "overlay=main_w-overlay_w-10:main_h-overlay_h-10"},
      {"", "overlay=main_w-overlay_w-10:main_h-overlay_h-10"},
      {"center", "overlay=(main_w-overlay_w)/2:(main_h-overlay_h)/2"},
      {"custom", "overlay=main_w*0.9-overlay_w*0.9:main_h*0.9-overlay_h*0.9"},
  };
  for (const auto& c : cases) {
    auto options = rw::request::WatermarkOptions::defaults();
    options.watermarkPosition = c.position;
    options.customX = options.customY = 90;
    EXPECT_EQ(build_watermark_chains(options, 1),
              (std::array<std::string, 2>{
                  "[1:V]scale=iw*0.1:-1,format=rgba,colorchannelmixer=aa=0.8[watermark]",
                  "[vout][watermark]" + std::string(c.overlay) + "[final]"}))
        << c.position;
  }
  // The fields are the switch, the file, a 25% size, a custom position, x 12.5 and y -3, and full
  // opacity. These become 0.125 and -0.03, and the negative value is kept.
  rw::request::WatermarkOptions options{true, "w.png", 25, "custom", 12.5, -3, 1};
  EXPECT_EQ(build_watermark_chains(options, 3),
            (std::array<std::string, 2>{
                "[3:V]scale=iw*0.25:-1,format=rgba,colorchannelmixer=aa=1[watermark]",
                "[vout][watermark]overlay=main_w*0.125-overlay_w*0.125:main_h*-0.03-overlay_h*-0.03"
                "[final]"}));
}

}  // namespace
