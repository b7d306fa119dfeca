/*
 * Turns the JSON of a job request into its records by handing tables of fields to read_record,
 * which accepts both an object keyed by name and an array in table order. Nested records are read
 * by the readers below, each one named in a table entry, so a field that fails stops the whole
 * request with that field's error text. Stream and Format read a second table only from the object
 * form, and that pass starts from the record the first pass built. Stream then takes its rotation,
 * alpha and cover-picture flags from ffprobe's nested objects, and these never fail the stream.
 */
#include "request/read_request.hpp"

#include <array>
#include <string_view>

#include "request/number_or_text.hpp"
#include "request/read_ffmpeg_options.hpp"
#include "request/record_reader.hpp"

namespace rw::request {

namespace {

// The result is a plain double: the value is read in strict mode and then narrowed by
// present_number. It backs Format::duration, the only required number in these tables.
std::expected<double, std::string> read_strict_real(const Json& value) {
  return present_number(read_f64_or_string(value, NumberMode::kStrict));
}

std::expected<std::optional<double>, std::string> read_optional_real(const Json& value) {
  return read_f64_or_string(value, NumberMode::kOptional);
}

std::expected<std::optional<std::int32_t>, std::string> read_optional_integer(const Json& value) {
  return read_i32_or_string(value, NumberMode::kOptional);
}

// A number that ffprobe writes as a number or, in tags, as a text; anything else is no value.
std::optional<double> number_in(const Json& object, std::string_view key) {
  // A disposition or tags entry that is not an object, such as an array, gives no value rather
  // than an error.
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  // value_or(std::nullopt) discards a read error, so a value that fails to read counts the same as
  // a missing key.
  return read_f64_or_string(*found, NumberMode::kOptional).value_or(std::nullopt);
}

// The display matrix's rotation from the stream's side data, else the older "rotate" tag. Side
// data of other kinds and values that are not numbers are passed over: a rotation is never a
// reason to refuse a job.
std::optional<double> display_rotation(const Json& stream) {
  // The first side-data entry with a readable rotation wins: [{"side_data_type": "..."},
  // {"rotation": -90}] gives -90, and entries without one are skipped.
  if (const auto side_data = stream.find("side_data_list");
      side_data != stream.end() && side_data->is_array()) {
    for (const Json& entry : *side_data) {
      if (const auto rotation = number_in(entry, "rotation")) return rotation;
    }
  }
  // The tag is looked at only when no side-data entry gave a rotation.
  if (const auto tags = stream.find("tags"); tags != stream.end())
    return number_in(*tags, "rotate");
  return std::nullopt;
}

bool is_attached_picture(const Json& stream) {
  const auto disposition = stream.find("disposition");
  // An empty optional compared with 1.0 is false, so a missing disposition, a missing key and
  // attached_pic 0 all give false; only a value that reads as 1 gives true.
  return disposition != stream.end() && number_in(*disposition, "attached_pic") == 1.0;
}

bool has_alpha_side_stream(const Json& stream) {
  const auto tags = stream.find("tags");
  // The tags follow the same rule: alpha_mode must read as 1, and a missing tags object or any
  // other value leaves the flag false.
  return tags != stream.end() && number_in(*tags, "alpha_mode") == 1.0;
}

}  // namespace

// isPreview is defaulted, so an object may leave it out and it stays false. In the array form
// every slot after it is required: a two-element array fails at outputPath (index 2), so there
// isPreview can never be left out.
std::expected<PrepareFFmpegRequest, std::string> read_prepare_ffmpeg_request(const Json& value) {
  using R = PrepareFFmpegRequest;
  static constexpr std::array<Field<R>, 4> kFields{
      field<&R::video, read_video_info>("video", Presence::kRequired),
      field<&R::isPreview, read_bool>("isPreview", Presence::kDefaulted),
      field<&R::outputPath, read_text>("outputPath", Presence::kRequired),
      field<&R::options, read_ffmpeg_options>("options", Presence::kRequired),
  };
  return read_record(value, "PrepareFFmpegRequest", kFields);
}

// In an object, a missing fps or subtitleInfo key leaves that optional empty. In an array, fps at
// index 3 may be missing, but subtitleInfo at index 4 is kRequiredInArray, so a three-element
// array fails at index 4 and every array needs all five slots; a null in the last slot means no
// subtitle.
std::expected<VideoInfo, std::string> read_video_info(const Json& value) {
  static constexpr std::array<Field<VideoInfo>, 5> kFields{
      field<&VideoInfo::path, read_text>("path", Presence::kRequired),
      field<&VideoInfo::streams, read_stream_list>("streams", Presence::kRequired),
      field<&VideoInfo::format, read_format>("format", Presence::kRequired),
      field<&VideoInfo::fps, read_optional_real>("fps", Presence::kDefaulted),
      field<&VideoInfo::subtitleInfo, read_optional_subtitle_info>("subtitleInfo",
                                                                   Presence::kRequiredInArray),
  };
  return read_record(value, "VideoInfo", kFields);
}

std::expected<std::vector<Stream>, std::string> read_stream_list(const Json& value) {
  return read_list<read_stream>(value);
}

// In the array form only these three slots exist, and read_record rejects a longer array against a
// table of three; the later fields and the derived flags keep their defaults.
std::expected<Stream, std::string> read_stream(const Json& value) {
  static constexpr std::array<Field<Stream>, 3> kFields{
      field<&Stream::codec_type, read_text>("codec_type", Presence::kRequired),
      field<&Stream::coded_width, read_optional_integer>("coded_width", Presence::kDefaulted),
      field<&Stream::coded_height, read_optional_integer>("coded_height", Presence::kDefaulted),
  };
  // These keys come only with ffprobe's own object, so the array form keeps its three fields.
  static constexpr std::array<Field<Stream>, 13> kObjectFields{
      field<&Stream::width, read_optional_integer>("width", Presence::kDefaulted),
      field<&Stream::height, read_optional_integer>("height", Presence::kDefaulted),
      field<&Stream::pix_fmt, read_optional_text>("pix_fmt", Presence::kDefaulted),
      field<&Stream::codec_name, read_optional_text>("codec_name", Presence::kDefaulted),
      field<&Stream::color_primaries, read_optional_text>("color_primaries", Presence::kDefaulted),
      field<&Stream::color_transfer, read_optional_text>("color_transfer", Presence::kDefaulted),
      field<&Stream::color_space, read_optional_text>("color_space", Presence::kDefaulted),
      field<&Stream::color_range, read_optional_text>("color_range", Presence::kDefaulted),
      field<&Stream::field_order, read_optional_text>("field_order", Presence::kDefaulted),
      field<&Stream::sample_aspect_ratio, read_optional_text>("sample_aspect_ratio",
                                                              Presence::kDefaulted),
      field<&Stream::start_time, read_optional_real>("start_time", Presence::kDefaulted),
      field<&Stream::channels, read_optional_integer>("channels", Presence::kDefaulted),
      field<&Stream::channel_layout, read_optional_text>("channel_layout", Presence::kDefaulted),
  };
  auto stream = read_record(value, "Stream", kFields);
  // An array has nothing more to read, and an error stops here before the second table is tried.
  if (!stream || !value.is_object()) return stream;
  // The first pass's record is the starting value, so codec_type and the coded size survive. Keys
  // from the first table simply match nothing in this pass.
  stream = read_record(value, "Stream", kObjectFields, std::move(*stream));
  if (!stream) return stream;
  // These are set after both tables and come from nested objects, so no key in the tables can
  // overwrite them, and a malformed nested value never fails the stream.
  stream->rotation = display_rotation(value);
  stream->alpha_mode = has_alpha_side_stream(value);
  stream->attached_pic = is_attached_picture(value);
  return stream;
}

// The array form holds one element, the duration, which must be a number; the object form may also
// carry start_time.
std::expected<Format, std::string> read_format(const Json& value) {
  static constexpr std::array<Field<Format>, 1> kFields{
      field<&Format::duration, read_strict_real>("duration", Presence::kRequired),
  };
  // Only ffprobe's own object has this key, so the array form keeps its one field.
  static constexpr std::array<Field<Format>, 1> kObjectFields{
      field<&Format::start_time, read_optional_real>("start_time", Presence::kDefaulted),
  };
  auto format = read_record(value, "Format", kFields);
  if (!format || !value.is_object()) return format;
  return read_record(value, "Format", kObjectFields, std::move(*format));
}

std::expected<std::optional<SubtitleInfo>, std::string> read_optional_subtitle_info(
    const Json& value) {
  // Null means no subtitle in both forms. Any other value must be a full SubtitleInfo, so an empty
  // object fails on its missing path.
  if (value.is_null()) return std::nullopt;
  return read_subtitle_info(value);
}

std::expected<SubtitleInfo, std::string> read_subtitle_info(const Json& value) {
  static constexpr std::array<Field<SubtitleInfo>, 1> kFields{
      field<&SubtitleInfo::path, read_text>("path", Presence::kRequired),
  };
  return read_record(value, "SubtitleInfo", kFields);
}

std::expected<std::vector<CustomField>, std::string> read_custom_field_list(const Json& value) {
  return read_list<read_custom_field>(value);
}

std::expected<CustomField, std::string> read_custom_field(const Json& value) {
  static constexpr std::array<Field<CustomField>, 2> kFields{
      field<&CustomField::key, read_text>("key", Presence::kRequired),
      field<&CustomField::value, read_text>("value", Presence::kRequired),
  };
  return read_record(value, "CustomField", kFields);
}

}  // namespace rw::request
