#pragma once

// The option groups of a job request. A value-initialised group (`AudioOptions{}`) is the value
// a group takes when the request leaves it out: switches off, texts empty, numbers 0. A group
// that the request gives starts from `defaults()` instead, and each key it carries overrides
// one member.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace rw::request {

// One extra metadata entry, written when both texts are non-empty.
struct CustomField {
  std::string key;
  std::string value;

  bool operator==(const CustomField&) const = default;
};

// A second clip beside ("horizontal" or absent) or below the source.
struct VideoConcatOptions {
  bool enableConcat = false;
  std::optional<std::string> concatVideoPath;
  std::optional<std::string> concatMode;

  static VideoConcatOptions defaults() { return {}; }
  bool operator==(const VideoConcatOptions&) const = default;
};

// Background music and random volume changes; volumes in percent.
struct AudioOptions {
  bool addBackgroundMusic = false;
  std::optional<std::string> musicFile;  // a file, or a folder to pick one from
  bool adjustVolume = false;
  std::int32_t volumeLevelMin = 0;
  std::int32_t volumeLevelMax = 0;
  std::int32_t backgroundMusicVolumeMin = 0;
  std::int32_t backgroundMusicVolumeMax = 0;

  static AudioOptions defaults() {
    AudioOptions options;
    options.volumeLevelMin = 80;
    options.volumeLevelMax = 100;
    options.backgroundMusicVolumeMin = 20;
    options.backgroundMusicVolumeMax = 40;
    return options;
  }
  bool operator==(const AudioOptions&) const = default;
};

// An image or video laid over the picture.
struct WatermarkOptions {
  bool mediaWatermark = false;
  std::optional<std::string> watermarkFile;
  double watermarkSize = 0;       // percent of the watermark's own width
  std::string watermarkPosition;  // "top-left" ... "custom"; anything else is bottom-right
  double customX = 0;             // percent, for "custom"
  double customY = 0;             // percent, for "custom"
  double watermarkOpacity = 0;    // 0 to 1

  static WatermarkOptions defaults() {
    WatermarkOptions options;
    options.watermarkSize = 10;
    options.watermarkPosition = "bottom-right";
    options.watermarkOpacity = 0.8;
    return options;
  }
  bool operator==(const WatermarkOptions&) const = default;
};

// Burns the source's subtitle file into the picture.
struct SubtitleOptions {
  bool hardcodingSubtitle = false;
  std::int32_t hardcodingSubtitleFontSize = 0;
  std::string hardcodingSubtitleFontColor;  // "#" and six hexadecimal digits

  static SubtitleOptions defaults() {
    SubtitleOptions options;
    options.hardcodingSubtitleFontSize = 24;
    options.hardcodingSubtitleFontColor = "#FFFFFF";
    return options;
  }
  bool operator==(const SubtitleOptions&) const = default;
};

// A text drawn over the picture, fixed or moving.
struct ScrollingTextOptions {
  bool enable = false;
  std::optional<std::string> text;
  std::int32_t fontSize = 0;
  std::string fontColor;
  bool enableBackground = false;
  std::string backgroundColor;  // "#" and six hexadecimal digits
  double backgroundOpacity = 0;
  bool scrolling = false;
  std::string scrollDirection;  // "right", "left", "up" or "down"
  std::int32_t scrollSpeedMin = 0;
  std::int32_t scrollSpeedMax = 0;

  static ScrollingTextOptions defaults() {
    ScrollingTextOptions options;
    options.fontSize = 30;
    options.fontColor = "#FFFFFF";
    options.backgroundColor = "#000000";
    options.backgroundOpacity = 0.5;
    options.scrollDirection = "right";
    options.scrollSpeedMin = 1;
    options.scrollSpeedMax = 3;
    return options;
  }
  bool operator==(const ScrollingTextOptions&) const = default;
};

// Fade-in and fade-out; lengths in seconds.
struct VideoEffectsOptions {
  bool videoFadeEffect = false;
  double fadeInDurationMin = 0;
  double fadeInDurationMax = 0;
  double fadeOutDurationMin = 0;
  double fadeOutDurationMax = 0;

  static VideoEffectsOptions defaults() {
    VideoEffectsOptions options;
    options.fadeInDurationMax = 1;
    options.fadeOutDurationMax = 1;
    return options;
  }
  bool operator==(const VideoEffectsOptions&) const = default;
};

// Container metadata: "remove", "custom", or anything else to keep the source's.
struct MetadataOptions {
  std::string metadataMode;
  std::optional<nlohmann::ordered_json> customMetadata;  // kept as sent, key order included
  std::optional<std::vector<CustomField>> customFields;

  static MetadataOptions defaults() {
    MetadataOptions options;
    options.metadataMode = "preserve";
    return options;
  }
  bool operator==(const MetadataOptions&) const = default;
};

// Random speed factor.
struct VideoSpeedOptions {
  bool adjustSpeed = false;
  double speedMin = 0;
  double speedMax = 0;

  static VideoSpeedOptions defaults() {
    VideoSpeedOptions options;
    options.speedMin = 0.8;
    options.speedMax = 1.2;
    return options;
  }
  bool operator==(const VideoSpeedOptions&) const = default;
};

// Random zoom segments; lengths in seconds.
struct RandomScalingOptions {
  bool enableRandomScaling = false;
  std::int32_t segmentCount = 0;
  double scaleMin = 0;
  double scaleMax = 0;
  double segmentDurationMin = 0;
  double segmentDurationMax = 0;

  static RandomScalingOptions defaults() {
    RandomScalingOptions options;
    options.segmentCount = 5;
    options.scaleMin = 1;
    options.scaleMax = 1.3;
    options.segmentDurationMin = 1;
    options.segmentDurationMax = 3;
    return options;
  }
  bool operator==(const RandomScalingOptions&) const = default;
};

struct FFmpegOptions {
  VideoConcatOptions videoConcatOptions;
  AudioOptions audioOptions;
  WatermarkOptions watermarkOptions;
  SubtitleOptions subtitleOptions;
  ScrollingTextOptions scrollingTextOptions;
  VideoEffectsOptions videoEffectsOptions;
  MetadataOptions metadataOptions;
  VideoSpeedOptions videoSpeedOptions;
  RandomScalingOptions randomScalingOptions;

  bool operator==(const FFmpegOptions&) const = default;
};

}  // namespace rw::request
