/*
 * Tests read_ffmpeg_options, which turns a parsed JSON request value into FFmpegOptions or an
 * error text. Each input is parsed by test_json. It then goes to read, which expects success, or
 * to error_of, which returns the error text or the marker "(no error)". The tests fix four rules.
 * A missing group is its zero value, while a present group starts from its defaults(). Object
 * members override those defaults one at a time. Array forms fill members by position. Each
 * failure message names the kind it found and the type it expected.
 */
#include "request/read_ffmpeg_options.hpp"

#include <gtest/gtest.h>

#include <string>

#include "test_json.hpp"

namespace {

using namespace rw::request;

// Records a test failure with the input and the error text when the read fails. It still returns a
// zero FFmpegOptions, so later checks in the same test fail on values instead of stopping on an
// empty expected.
FFmpegOptions read(const std::string& text) {
  auto options = read_ffmpeg_options(test_json(text));
  EXPECT_TRUE(options.has_value()) << text << ": " << options.error();
  return options.value_or(FFmpegOptions{});
}

// Returns the error text for an input that must fail. A read that succeeds yields "(no error)",
// which matches no expected message, so the comparison fails and shows the input.
std::string error_of(const std::string& text) {
  const auto options = read_ffmpeg_options(test_json(text));
  return options.has_value() ? "(no error)" : options.error();
}

// An empty object gives FFmpegOptions{}, with every group at its zero value, such as an empty
// watermarkPosition and a volumeLevelMax of 0. Naming a group, even with no members, brings in
// that group's defaults() instead.
TEST(ReadFFmpegOptions, AMissingGroupIsItsZeroValueAPresentOneStartsFromItsDefaults) {
  const FFmpegOptions missing = read("{}");
  EXPECT_EQ(missing, FFmpegOptions{});
  EXPECT_EQ(missing.watermarkOptions.watermarkPosition, "");
  EXPECT_EQ(missing.watermarkOptions.watermarkOpacity, 0);
  EXPECT_EQ(missing.audioOptions.volumeLevelMax, 0);
  EXPECT_EQ(missing.metadataOptions.metadataMode, "");
  EXPECT_EQ(missing.randomScalingOptions.segmentCount, 0);

  // Some groups are given as {} and some as []. Both count as a present group with no members, so
  // each ends up equal to its defaults().
  const FFmpegOptions present =
      read(R"({"videoConcatOptions":{},"audioOptions":{},"watermarkOptions":{},)"
           R"("subtitleOptions":[],"scrollingTextOptions":{},"videoEffectsOptions":[],)"
           R"("metadataOptions":[],"videoSpeedOptions":{},"randomScalingOptions":[]})");
  EXPECT_EQ(present.videoConcatOptions, VideoConcatOptions::defaults());
  EXPECT_EQ(present.audioOptions, AudioOptions::defaults());
  EXPECT_EQ(present.watermarkOptions, WatermarkOptions::defaults());
  EXPECT_EQ(present.subtitleOptions, SubtitleOptions::defaults());
  EXPECT_EQ(present.scrollingTextOptions, ScrollingTextOptions::defaults());
  EXPECT_EQ(present.videoEffectsOptions, VideoEffectsOptions::defaults());
  EXPECT_EQ(present.metadataOptions, MetadataOptions::defaults());
  EXPECT_EQ(present.videoSpeedOptions, VideoSpeedOptions::defaults());
  EXPECT_EQ(present.randomScalingOptions, RandomScalingOptions::defaults());

  // These spot checks show that the defaults are not zeros, so the equality with defaults() above
  // cannot pass merely because both sides are empty. Examples are volume 80 to 100, background
  // music 20 to 40 and opacity 0.8.
  const AudioOptions& audio = present.audioOptions;
  // In the defaults the switches are off and the optional musicFile is absent.
  EXPECT_FALSE(audio.addBackgroundMusic || audio.adjustVolume || audio.musicFile.has_value());
  EXPECT_EQ(audio.volumeLevelMin, 80);
  EXPECT_EQ(audio.volumeLevelMax, 100);
  EXPECT_EQ(audio.backgroundMusicVolumeMin, 20);
  EXPECT_EQ(audio.backgroundMusicVolumeMax, 40);
  EXPECT_EQ(present.watermarkOptions.watermarkPosition, "bottom-right");
  EXPECT_EQ(present.watermarkOptions.watermarkSize, 10);
  EXPECT_EQ(present.watermarkOptions.watermarkOpacity, 0.8);
  EXPECT_EQ(present.subtitleOptions.hardcodingSubtitleFontSize, 24);
  EXPECT_EQ(present.subtitleOptions.hardcodingSubtitleFontColor, "#FFFFFF");
  EXPECT_EQ(present.scrollingTextOptions.scrollDirection, "right");
  EXPECT_EQ(present.videoEffectsOptions.fadeOutDurationMax, 1);
  EXPECT_EQ(present.metadataOptions.metadataMode, "preserve");
  EXPECT_EQ(present.videoSpeedOptions.speedMax, 1.2);
  EXPECT_EQ(present.randomScalingOptions.scaleMax, 1.3);
}

// Within a present group, each named member replaces only its own default, and unknown keys inside
// or beside the groups are skipped. A numeric string such as "0.9" or "85" is parsed. Null, a
// fractional number for a count, a boolean for a number, or an empty string for a number gives the
// member's zero value, not an error.
TEST(ReadFFmpegOptions, MembersOverrideDefaultsOneByOne) {
  const FFmpegOptions options = read(
      R"({"videoSpeedOptions":{"speedMin":"0.9","unknown":[1,2]},"unknown":null,)"
      R"("audioOptions":{"volumeLevelMin":"85","musicFile":"","backgroundMusicVolumeMax":null},)"
      R"("randomScalingOptions":{"segmentCount":4.5,"scaleMin":true},)"
      R"("watermarkOptions":{"watermarkSize":"","customX":12,"mediaWatermark":true},)"
      R"("videoConcatOptions":{"enableConcat":true,"concatVideoPath":null}})");
  EXPECT_EQ(options.videoSpeedOptions.speedMin, 0.9);
  EXPECT_EQ(options.videoSpeedOptions.speedMax, 1.2);
  // adjustSpeed was not named, so it keeps its default of false.
  EXPECT_FALSE(options.videoSpeedOptions.adjustSpeed);
  EXPECT_EQ(options.audioOptions.volumeLevelMin, 85);
  EXPECT_EQ(options.audioOptions.volumeLevelMax, 100);
  // An empty string for the optional musicFile is kept as a present empty text. In contrast, null
  // for concatVideoPath leaves it absent.
  EXPECT_EQ(options.audioOptions.musicFile, "");
  EXPECT_EQ(options.audioOptions.backgroundMusicVolumeMax, 0);
  // segmentCount 4.5 and scaleMin true both read as 0 without failing. scaleMax, not named, keeps
  // its default of 1.3.
  EXPECT_EQ(options.randomScalingOptions.segmentCount, 0);
  EXPECT_EQ(options.randomScalingOptions.scaleMin, 0);
  EXPECT_EQ(options.randomScalingOptions.scaleMax, 1.3);
  EXPECT_EQ(options.watermarkOptions.watermarkSize, 0);
  EXPECT_EQ(options.watermarkOptions.customX, 12);
  EXPECT_TRUE(options.watermarkOptions.mediaWatermark);
  EXPECT_EQ(options.watermarkOptions.watermarkPosition, "bottom-right");
  EXPECT_TRUE(options.videoConcatOptions.enableConcat);
  EXPECT_FALSE(options.videoConcatOptions.concatVideoPath.has_value());
  EXPECT_FALSE(options.videoConcatOptions.concatMode.has_value());
  // A whole-number string for segmentCount parses to 4. Compare "4.5", which fails with a digit
  // error in FailuresNameTheGroup.
  EXPECT_EQ(
      read(R"({"randomScalingOptions":{"segmentCount":"4"}})").randomScalingOptions.segmentCount,
      4);
}

// The top-level array lists the nine groups in the order of FFmpegOptions' members. Each inner
// array fills its group's members by position.
TEST(ReadFFmpegOptions, ArrayFormsTakeTheMembersInOrder) {
  const FFmpegOptions groups = read(
      R"([[true,"clip.mp4","vertical"],[true,"music",true,"1",2,3,4],)"
      R"([true,"wm.png",5,"custom",6,7,0.5],[true,12],[true,"hi",20,"red",true,"#111111",0.25,)"
      R"(true,"up",2,4],[true,0.1],["custom",{"a":"b"},[["k","v"]]],[true,0.7,1.1],[true,2]])");
  EXPECT_EQ(groups.videoConcatOptions, (VideoConcatOptions{true, "clip.mp4", "vertical"}));
  EXPECT_EQ(groups.audioOptions, (AudioOptions{true, "music", true, 1, 2, 3, 4}));
  EXPECT_EQ(groups.watermarkOptions, (WatermarkOptions{true, "wm.png", 5, "custom", 6, 7, 0.5}));
  // The subtitle array [true,12] ends after two members, so the font colour keeps its default
  // "#FFFFFF".
  EXPECT_EQ(groups.subtitleOptions, (SubtitleOptions{true, 12, "#FFFFFF"}));
  EXPECT_EQ(groups.scrollingTextOptions,
            (ScrollingTextOptions{true, "hi", 20, "red", true, "#111111", 0.25, true, "up", 2, 4}));
  // Only the first two members are given, and the last three, 1, 0 and 1, come from the group's
  // defaults.
  EXPECT_EQ(groups.videoEffectsOptions, (VideoEffectsOptions{true, 0.1, 1, 0, 1}));
  // The metadata array holds the mode, the custom metadata value and the field list, and each
  // field is itself the two-element form of a CustomField.
  EXPECT_EQ(groups.metadataOptions.metadataMode, "custom");
  EXPECT_EQ(groups.metadataOptions.customFields, (std::vector<CustomField>{{"k", "v"}}));
  EXPECT_EQ(groups.videoSpeedOptions, (VideoSpeedOptions{true, 0.7, 1.1}));
  // Only the switch and segmentCount 2 are given, and the remaining four members are the defaults
  // 1, 1.3, 1 and 3.
  EXPECT_EQ(groups.randomScalingOptions, (RandomScalingOptions{true, 2, 1, 1.3, 1, 3}));

  // A top-level array shorter than nine leaves the remaining groups absent. So subtitleOptions and
  // randomScalingOptions are zero values, not defaults, while the three given groups start from
  // their defaults.
  const FFmpegOptions first_three = read(R"([{"enableConcat":true},{},{}])");
  EXPECT_TRUE(first_three.videoConcatOptions.enableConcat);
  EXPECT_EQ(first_three.audioOptions, AudioOptions::defaults());
  EXPECT_EQ(first_three.watermarkOptions, WatermarkOptions::defaults());
  EXPECT_EQ(first_three.subtitleOptions, SubtitleOptions{});
  EXPECT_EQ(first_three.randomScalingOptions, RandomScalingOptions{});
}

// customMetadata is kept as a JSON value, not read into fields. A repeated key keeps its last
// value in the first key's place, so "z":"3" stays first. Numbers are written back in a normal
// spelling, 1.50 as 1.5 and -0 as -0.0. An empty customFields list stays present but empty.
TEST(ReadFFmpegOptions, CustomMetadataIsKeptAsSentWithItsKeyOrder) {
  const FFmpegOptions options =
      read(R"({"metadataOptions":{"customMetadata":{"z":"1","a":{"n":[1.50,-0]},"z":"3","m":""},)"
           R"("customFields":[]}})");
  ASSERT_TRUE(options.metadataOptions.customMetadata.has_value());
  EXPECT_EQ(options.metadataOptions.customMetadata->dump(),
            R"({"z":"3","a":{"n":[1.5,-0.0]},"m":""})");
  EXPECT_EQ(options.metadataOptions.customFields, std::vector<CustomField>{});
  // The group is present, so metadataMode keeps its default "preserve".
  EXPECT_EQ(options.metadataOptions.metadataMode, "preserve");

  struct Case {
    std::string metadata;
    std::string kept;  // empty: absent
  };
  // Null leaves customMetadata absent, while an array, a number and a string are each kept exactly
  // as given. In every case customFields is null, which makes that optional list absent.
  const Case cases[] = {{"null", ""}, {"[1,\"a\"]", "[1,\"a\"]"}, {"5", "5"}, {"\"x\"", "\"x\""}};
  for (const Case& c : cases) {
    const auto& kept =
        read(R"({"metadataOptions":{"customFields":null,"customMetadata":)" + c.metadata + "}}")
            .metadataOptions;
    EXPECT_FALSE(kept.customFields.has_value());
    EXPECT_EQ(kept.customMetadata ? kept.customMetadata->dump() : "", c.kept) << c.metadata;
  }

  // Nesting far deeper than the call stack could copy recursively.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  // Calls read_ffmpeg_options directly and keeps the expected, so the deeply nested tree is not
  // copied out through value_or as the read helper would.
  const auto deep_options =
      read_ffmpeg_options(test_json(R"({"metadataOptions":{"customMetadata":)" + deep + "}}"));
  ASSERT_TRUE(deep_options.has_value());
  // Only the outermost value is checked; the test's point is that the read completes and succeeds.
  EXPECT_TRUE(deep_options->metadataOptions.customMetadata->is_array());
}

// Each case pairs an input with its exact error text. A wrong kind is described by what was found
// and its printed value, such as "integer `7`" or "floating point `0.5`". A bad group names that
// group's struct, while a bad member names only the kind it wanted.
TEST(ReadFFmpegOptions, FailuresNameTheGroup) {
  struct Case {
    std::string text;
    std::string error;
  };
  // A ten-element top-level array is one more than the nine groups and is reported with its
  // length. [{},null] fails at the second position, audioOptions.
  const Case cases[] = {
      {"null", "invalid type: null, expected struct FFmpegOptions"},
      {R"("{}")", R"(invalid type: string "{}", expected struct FFmpegOptions)"},
      {"[{},{},{},{},{},{},{},{},{},{}]", "invalid length 10, expected fewer elements in array"},
      {R"({"videoConcatOptions":null})", "invalid type: null, expected struct VideoConcatOptions"},
      {R"({"audioOptions":false})", "invalid type: boolean `false`, expected struct AudioOptions"},
      {R"({"watermarkOptions":null})", "invalid type: null, expected struct WatermarkOptions"},
      {R"({"subtitleOptions":7})", "invalid type: integer `7`, expected struct SubtitleOptions"},
      {R"({"scrollingTextOptions":null})",
       "invalid type: null, expected struct ScrollingTextOptions"},
      {R"({"videoEffectsOptions":"x"})",
       R"(invalid type: string "x", expected struct VideoEffectsOptions)"},
      {R"({"metadataOptions":null})", "invalid type: null, expected struct MetadataOptions"},
      {R"({"videoSpeedOptions":0.5})",
       "invalid type: floating point `0.5`, expected struct VideoSpeedOptions"},
      {R"({"randomScalingOptions":null})",
       "invalid type: null, expected struct RandomScalingOptions"},
      {R"([{},null])", "invalid type: null, expected struct AudioOptions"},
      // Optional texts must be present in the array form; the length is the first one missing.
      {R"({"videoConcatOptions":[true,"clip.mp4"]})",
       "invalid length 2, expected struct VideoConcatOptions with 3 elements"},
      {R"({"videoConcatOptions":[]})",
       "invalid length 1, expected struct VideoConcatOptions with 3 elements"},
      {R"({"videoConcatOptions":[true,null,null,null]})",
       "invalid length 4, expected fewer elements in array"},
      {R"({"audioOptions":[true]})",
       "invalid length 1, expected struct AudioOptions with 7 elements"},
      {R"({"watermarkOptions":[]})",
       "invalid length 1, expected struct WatermarkOptions with 7 elements"},
      {R"({"scrollingTextOptions":[true]})",
       "invalid length 1, expected struct ScrollingTextOptions with 11 elements"},
      {R"({"randomScalingOptions":[true,5,1,1,1,1,1]})",
       "invalid length 7, expected fewer elements in array"},
      {R"({"audioOptions":{"musicFile":5}})", "invalid type: integer `5`, expected a string"},
      {R"({"watermarkOptions":{"watermarkPosition":null}})",
       "invalid type: null, expected a string"},
      {R"({"videoSpeedOptions":{"adjustSpeed":1}})",
       "invalid type: integer `1`, expected a boolean"},
      {R"({"randomScalingOptions":{"segmentCount":"4.5"}})", "invalid digit found in string"},
      {R"({"videoEffectsOptions":{"fadeInDurationMin":"abc"}})", "invalid float literal"},
      {R"({"metadataOptions":{"customFields":{}}})", "invalid type: map, expected a sequence"},
      {R"({"metadataOptions":{"customFields":[{"key":"k"}]}})", "missing field `value`"},
      // The first bad group in the object's order is reported.
      {R"({"videoSpeedOptions":null,"audioOptions":null})",
       "invalid type: null, expected struct VideoSpeedOptions"},
  };
  // EXPECT_EQ does not stop the test, so every case runs even after a mismatch, and each failure
  // prints its input.
  for (const Case& c : cases) {
    EXPECT_EQ(error_of(c.text), c.error) << c.text;
  }
}

}  // namespace
