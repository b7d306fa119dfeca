/*
 * Turns the JSON of a job request's option groups into FFmpegOptions through read_record, with one
 * table per group that pairs each key with its member and a reader for its value. The top level
 * starts value-initialised, while each group starts from its defaults(). Numbers are read
 * leniently, so a wrong kind or an empty text becomes 0 instead of an error, but an unparsable
 * text still fails.
 */
#include "request/read_ffmpeg_options.hpp"

#include <array>
#include <optional>

#include "platform/json_value.hpp"
#include "request/number_or_text.hpp"
#include "request/read_request.hpp"
#include "request/record_reader.hpp"

namespace rw::request {

namespace {

constexpr auto kDefaulted = Presence::kDefaulted;
// Every optional text member in the tables is marked kRequiredInArray, while the optional JSON and
// field-list members of MetadataOptions are kDefaulted.
constexpr auto kRequiredInArray = Presence::kRequiredInArray;

std::expected<double, std::string> read_real(const Json& value) {
  // The lenient mode never gives absent, so present_number only unwraps the result; "abc" still
  // fails, because only the empty text and non-text kinds become 0.
  return present_number(read_f64_or_string(value, NumberMode::kLenient));
}

std::expected<std::int32_t, std::string> read_integer(const Json& value) {
  // The same holds for integers: true or 1.5 become 0, while "12x" fails with the invalid digit
  // message.
  return present_number(read_i32_or_string(value, NumberMode::kLenient));
}

std::expected<std::optional<Json>, std::string> read_optional_json(const Json& value) {
  // Null reads as absent, the same empty optional that defaults() holds; any other value, object
  // or scalar, is kept through platform::copy_json.
  if (value.is_null()) return std::nullopt;
  return platform::copy_json(value);
}

std::expected<std::optional<std::vector<CustomField>>, std::string> read_optional_custom_fields(
    const Json& value) {
  // Null again means absent; any other value goes to read_custom_field_list, and its error is
  // passed back unchanged.
  if (value.is_null()) return std::nullopt;
  return read_custom_field_list(value);
}

}  // namespace

std::expected<FFmpegOptions, std::string> read_ffmpeg_options(const Json& value) {
  using R = FFmpegOptions;
  // A group left out takes its zero value, so the record starts value-initialised.
  static constexpr std::array<Field<R>, 9> kFields{
      field<&R::videoConcatOptions, read_video_concat_options>("videoConcatOptions", kDefaulted),
      field<&R::audioOptions, read_audio_options>("audioOptions", kDefaulted),
      field<&R::watermarkOptions, read_watermark_options>("watermarkOptions", kDefaulted),
      field<&R::subtitleOptions, read_subtitle_options>("subtitleOptions", kDefaulted),
      field<&R::scrollingTextOptions, read_scrolling_text_options>("scrollingTextOptions",
                                                                   kDefaulted),
      field<&R::videoEffectsOptions, read_video_effects_options>("videoEffectsOptions", kDefaulted),
      field<&R::metadataOptions, read_metadata_options>("metadataOptions", kDefaulted),
      field<&R::videoSpeedOptions, read_video_speed_options>("videoSpeedOptions", kDefaulted),
      field<&R::randomScalingOptions, read_random_scaling_options>("randomScalingOptions",
                                                                   kDefaulted),
  };
  // No starting value is given here, so an omitted audioOptions has volumeLevelMax 0, while one
  // sent as an empty object gets 100 from defaults().
  return read_record(value, "FFmpegOptions", kFields);
}

std::expected<VideoConcatOptions, std::string> read_video_concat_options(const Json& value) {
  using R = VideoConcatOptions;
  static constexpr std::array<Field<R>, 3> kFields{
      field<&R::enableConcat, read_bool>("enableConcat", kDefaulted),
      field<&R::concatVideoPath, read_optional_text>("concatVideoPath", kRequiredInArray),
      field<&R::concatMode, read_optional_text>("concatMode", kRequiredInArray),
  };
  // This group's defaults() is value-initialised, so sending the group changes nothing until its
  // keys are given.
  return read_record(value, "VideoConcatOptions", kFields, R::defaults());
}

std::expected<AudioOptions, std::string> read_audio_options(const Json& value) {
  using R = AudioOptions;
  // The four volume bounds are read leniently, so "volumeLevelMin": "" gives 0 instead of the
  // default 80.
  static constexpr std::array<Field<R>, 7> kFields{
      field<&R::addBackgroundMusic, read_bool>("addBackgroundMusic", kDefaulted),
      field<&R::musicFile, read_optional_text>("musicFile", kRequiredInArray),
      field<&R::adjustVolume, read_bool>("adjustVolume", kDefaulted),
      field<&R::volumeLevelMin, read_integer>("volumeLevelMin", kDefaulted),
      field<&R::volumeLevelMax, read_integer>("volumeLevelMax", kDefaulted),
      field<&R::backgroundMusicVolumeMin, read_integer>("backgroundMusicVolumeMin", kDefaulted),
      field<&R::backgroundMusicVolumeMax, read_integer>("backgroundMusicVolumeMax", kDefaulted),
  };
  // Starting from defaults(), a request with only addBackgroundMusic set gets volume 80 to 100 and
  // music volume 20 to 40.
  return read_record(value, "AudioOptions", kFields, R::defaults());
}

std::expected<WatermarkOptions, std::string> read_watermark_options(const Json& value) {
  using R = WatermarkOptions;
  // Size, position offsets and opacity are reals, so a numeric text such as "0.5" reads as 0.5.
  static constexpr std::array<Field<R>, 7> kFields{
      field<&R::mediaWatermark, read_bool>("mediaWatermark", kDefaulted),
      field<&R::watermarkFile, read_optional_text>("watermarkFile", kRequiredInArray),
      field<&R::watermarkSize, read_real>("watermarkSize", kDefaulted),
      field<&R::watermarkPosition, read_text>("watermarkPosition", kDefaulted),
      field<&R::customX, read_real>("customX", kDefaulted),
      field<&R::customY, read_real>("customY", kDefaulted),
      field<&R::watermarkOpacity, read_real>("watermarkOpacity", kDefaulted),
  };
  return read_record(value, "WatermarkOptions", kFields, R::defaults());
}

std::expected<SubtitleOptions, std::string> read_subtitle_options(const Json& value) {
  using R = SubtitleOptions;
  // The font size is an i32, so the text "24.5" fails with the invalid digit message, while the
  // number 24.5 becomes 0.
  static constexpr std::array<Field<R>, 3> kFields{
      field<&R::hardcodingSubtitle, read_bool>("hardcodingSubtitle", kDefaulted),
      field<&R::hardcodingSubtitleFontSize, read_integer>("hardcodingSubtitleFontSize", kDefaulted),
      field<&R::hardcodingSubtitleFontColor, read_text>("hardcodingSubtitleFontColor", kDefaulted),
  };
  return read_record(value, "SubtitleOptions", kFields, R::defaults());
}

std::expected<ScrollingTextOptions, std::string> read_scrolling_text_options(const Json& value) {
  using R = ScrollingTextOptions;
  // The scroll speeds are integers and follow the same i32 rules, starting at 1 and 3.
  static constexpr std::array<Field<R>, 11> kFields{
      field<&R::enable, read_bool>("enable", kDefaulted),
      field<&R::text, read_optional_text>("text", kRequiredInArray),
      field<&R::fontSize, read_integer>("fontSize", kDefaulted),
      field<&R::fontColor, read_text>("fontColor", kDefaulted),
      field<&R::enableBackground, read_bool>("enableBackground", kDefaulted),
      field<&R::backgroundColor, read_text>("backgroundColor", kDefaulted),
      field<&R::backgroundOpacity, read_real>("backgroundOpacity", kDefaulted),
      field<&R::scrolling, read_bool>("scrolling", kDefaulted),
      field<&R::scrollDirection, read_text>("scrollDirection", kDefaulted),
      field<&R::scrollSpeedMin, read_integer>("scrollSpeedMin", kDefaulted),
      field<&R::scrollSpeedMax, read_integer>("scrollSpeedMax", kDefaulted),
  };
  return read_record(value, "ScrollingTextOptions", kFields, R::defaults());
}

std::expected<VideoEffectsOptions, std::string> read_video_effects_options(const Json& value) {
  using R = VideoEffectsOptions;
  // Only the two maxima have a default of 1, so both minima start at 0.
  static constexpr std::array<Field<R>, 5> kFields{
      field<&R::videoFadeEffect, read_bool>("videoFadeEffect", kDefaulted),
      field<&R::fadeInDurationMin, read_real>("fadeInDurationMin", kDefaulted),
      field<&R::fadeInDurationMax, read_real>("fadeInDurationMax", kDefaulted),
      field<&R::fadeOutDurationMin, read_real>("fadeOutDurationMin", kDefaulted),
      field<&R::fadeOutDurationMax, read_real>("fadeOutDurationMax", kDefaulted),
  };
  return read_record(value, "VideoEffectsOptions", kFields, R::defaults());
}

std::expected<MetadataOptions, std::string> read_metadata_options(const Json& value) {
  using R = MetadataOptions;
  static constexpr std::array<Field<R>, 3> kFields{
      field<&R::metadataMode, read_text>("metadataMode", kDefaulted),
      field<&R::customMetadata, read_optional_json>("customMetadata", kDefaulted),
      field<&R::customFields, read_optional_custom_fields>("customFields", kDefaulted),
  };
  return read_record(value, "MetadataOptions", kFields, R::defaults());
}

std::expected<VideoSpeedOptions, std::string> read_video_speed_options(const Json& value) {
  using R = VideoSpeedOptions;
  // The speed bounds are reals starting at 0.8 and 1.2; the text "1e400" reads as infinity.
  static constexpr std::array<Field<R>, 3> kFields{
      field<&R::adjustSpeed, read_bool>("adjustSpeed", kDefaulted),
      field<&R::speedMin, read_real>("speedMin", kDefaulted),
      field<&R::speedMax, read_real>("speedMax", kDefaulted),
  };
  return read_record(value, "VideoSpeedOptions", kFields, R::defaults());
}

std::expected<RandomScalingOptions, std::string> read_random_scaling_options(const Json& value) {
  using R = RandomScalingOptions;
  // segmentCount is the only integer here; the scale bounds and segment lengths are reals.
  static constexpr std::array<Field<R>, 6> kFields{
      field<&R::enableRandomScaling, read_bool>("enableRandomScaling", kDefaulted),
      field<&R::segmentCount, read_integer>("segmentCount", kDefaulted),
      field<&R::scaleMin, read_real>("scaleMin", kDefaulted),
      field<&R::scaleMax, read_real>("scaleMax", kDefaulted),
      field<&R::segmentDurationMin, read_real>("segmentDurationMin", kDefaulted),
      field<&R::segmentDurationMax, read_real>("segmentDurationMax", kDefaulted),
  };
  // Starting from defaults() gives five segments, scale 1 to 1.3, and lengths of 1 to 3 seconds.
  return read_record(value, "RandomScalingOptions", kFields, R::defaults());
}

}  // namespace rw::request
