/*
 * Runs ffprobe, found by program search, as a child process and turns its JSON or CSV output into
 * what is known of a video. probe_video fills a VideoInfo from one JSON run: container format,
 * stream list, whole frames per second of the first video stream that is not a cover picture, and
 * a format duration taken from the streams, or from a packet listing, when the container states
 * none. Packet-listing lengths are kept in a process-wide cache keyed by path, size and
 * modification time. The other entry points each make their own run and give nothing on any
 * failure rather than marking the file corrupted.
 */
#include "jobs/probe_video.hpp"

#include <fmt/format.h>

#include <cmath>

#include "jobs/decimal_text.hpp"
#include "jobs/per_file_cache.hpp"
#include "jobs/source_length.hpp"
#include "platform/program_search.hpp"
#include "platform/run_process.hpp"
#include "platform/utf8.hpp"

namespace rw::jobs {

namespace {

using Json = nlohmann::ordered_json;

// Rounds to the nearest whole number: 30000/1001 is 29.97, giving 30. NaN and anything rounding to
// zero or below give 0, and values at or above the 32-bit maximum are clamped to it.
std::uint32_t whole_fps(double quotient) {
  if (std::isnan(quotient)) return 0;
  double rounded = std::round(quotient);
  if (rounded <= 0) return 0;
  if (rounded >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(rounded);
}

// Whole frames per second from a text such as "30000/1001", or nothing when it is not two
// decimal numbers with a divisor other than 0.
std::optional<std::uint32_t> fps_from_frame_rate(std::string_view frame_rate) {
  // Splits at the first slash, so "24" with no slash and "1/2/3" with two both give nothing.
  std::size_t slash = frame_rate.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::string_view numerator = frame_rate.substr(0, slash);
  std::string_view denominator = frame_rate.substr(slash + 1);
  if (denominator.find('/') != std::string_view::npos) return std::nullopt;
  std::optional<double> top = read_decimal_real(numerator);
  std::optional<double> bottom = read_decimal_real(denominator);
  // A zero divisor, as in "0/0", gives nothing instead of dividing.
  if (!top || !bottom || *bottom == 0) return std::nullopt;
  return whole_fps(*top / *bottom);
}

bool is_cover_picture(const Json& stream) {
  const auto disposition = stream.find("disposition");
  return disposition != stream.end() && disposition->is_object() &&
         disposition->value("attached_pic", 0) == 1;
}

// The first object of the list whose codec_type is exactly "video" and that is not a cover
// picture; later ones are never looked at.
const Json* first_video_stream(const Json& streams) {
  if (!streams.is_array()) return nullptr;
  for (const Json& stream : streams) {
    if (!stream.is_object()) continue;
    auto type = stream.find("codec_type");
    if (type != stream.end() && type->is_string() &&
        type->get_ref<const std::string&>() == "video" && !is_cover_picture(stream)) {
      return &stream;
    }
  }
  return nullptr;
}

std::optional<std::uint32_t> first_video_stream_fps(const Json& streams) {
  const Json* stream = first_video_stream(streams);
  if (!stream) return std::nullopt;
  auto rate = stream->find("avg_frame_rate");
  if (rate == stream->end() || !rate->is_string()) return std::nullopt;
  return fps_from_frame_rate(rate->get_ref<const std::string&>());
}

// nlohmann prefixes its messages with an id such as "[json.exception.parse_error.101] ".
std::string parse_error_text(const nlohmann::json::parse_error& error) {
  // The prefix is cut only when the text starts with '[' and holds "] ", up to and including the
  // first "] "; any other text is returned whole.
  std::string_view text = error.what();
  if (std::size_t cut = text.find("] ");
      !text.empty() && text.front() == '[' && cut != std::string_view::npos) {
    text.remove_prefix(cut + 2);
  }
  return std::string(text);
}

// A failed search returns its error text; a run that exits non-zero is not an error here, so each
// caller checks exit_code itself.
std::expected<platform::ProcessOutput, std::string> run_ffprobe(
    const std::vector<std::string>& args) {
  auto ffprobe = platform::find_program("ffprobe");
  if (!ffprobe) return std::unexpected(ffprobe.error());
  return platform::run_process(*ffprobe, args);
}

std::expected<Json, std::string> parse_ffprobe_output(const std::string& output) {
  try {
    // Only parse errors become error text; the output passes through decode_utf8_lossy before
    // parsing.
    return Json::parse(platform::decode_utf8_lossy(output));
  } catch (const nlohmann::json::parse_error& error) {
    return std::unexpected("Failed to parse ffprobe output: " + parse_error_text(error));
  }
}

std::expected<platform::ProcessOutput, std::string> run_ffprobe_json(const std::string& file_path) {
  return run_ffprobe(
      {"-v", "quiet", "-print_format", "json", "-show_format", "-show_streams", file_path});
}

// Reads every packet's time, without decoding: what a file without any stated length has left.
// That takes seconds for a long recording, and the page probes its sources at every load, so the
// length is kept for the file as it stands.
std::optional<double> length_of_packets(const std::string& file_path) {
  // Shared by every call and, through its lock, by every thread; when the file cannot be examined
  // ffprobe still runs but nothing is kept, and a listing that yields no length is not kept, so it
  // is read again next time.
  static PerFileCache<double> known;
  const auto file = file_as_it_stands(file_path);
  if (auto kept = file ? known.find(*file) : std::nullopt) return kept;
  auto ran = run_ffprobe({"-v", "quiet", "-show_entries", "packet=pts_time,duration_time", "-of",
                          "csv=p=0", file_path});
  if (!ran || ran->exit_code != 0) return std::nullopt;
  const auto length = length_from_packets(ran->stdout_bytes);
  if (length && file) known.keep(*file, *length);
  return length;
}

// A container that states no length gets the one its streams give, where the page and the job
// read it.
void add_missing_duration(const std::string& file_path, const Json& streams, Json& format) {
  // A format that already has a duration key, of any type, is left alone.
  if (!format.is_object() || format.contains("duration")) return;
  auto length = length_from_streams(streams);
  if (!length) length = length_of_packets(file_path);
  // Stored as text with six decimals, e.g. 62.5 becomes "62.500000".
  if (length) format["duration"] = fmt::format("{:.6f}", *length);
}

void read_ffprobe_output(const std::string& output, VideoInfo& info) {
  auto parsed = parse_ffprobe_output(output);
  if (!parsed) {
    info.corrupted = true;
    info.error_message = std::move(parsed.error());
    return;
  }
  // Valid JSON that is not an object leaves info as it is, not marked corrupted.
  if (!parsed->is_object()) return;
  if (auto format = parsed->find("format"); format != parsed->end()) info.format = *format;
  if (auto streams = parsed->find("streams"); streams != parsed->end()) {
    info.streams = *streams;
    info.fps = first_video_stream_fps(*streams);
  }
  if (info.format) {
    // Without a streams key a null value is passed, which length_from_streams refuses, so the
    // length falls to the packet listing.
    add_missing_duration(info.path, info.streams.value_or(Json()), *info.format);
  }
}

}  // namespace

// name, path, corrupted and error_message are always written, ahead of the optional ones.
nlohmann::ordered_json video_info_to_json(const VideoInfo& info) {
  Json json = Json::object();
  json["name"] = info.name;
  json["path"] = info.path;
  json["corrupted"] = info.corrupted;
  json["error_message"] = info.error_message;
  if (info.format) json["format"] = *info.format;
  if (info.fps) json["fps"] = *info.fps;
  if (info.streams) json["streams"] = *info.streams;
  return json;
}

VideoInfo probe_video(const std::string& file_path, const std::string& file_name) {
  VideoInfo info;
  info.name = file_name;
  info.path = file_path;
  auto ran = run_ffprobe_json(file_path);
  if (!ran) {
    info.corrupted = true;
    info.error_message = "Error executing ffprobe: " + ran.error();
  } else if (ran->exit_code != 0) {
    info.corrupted = true;
    info.error_message = platform::decode_utf8_lossy(ran->stderr_bytes);
    // An exit with no stderr text still gets a message, so every corrupted record carries one.
    if (info.error_message.empty()) info.error_message = "Failed to read video file";
  } else {
    read_ffprobe_output(ran->stdout_bytes, info);
  }
  return info;
}

std::optional<nlohmann::ordered_json> probe_first_video_stream(const std::string& file_path) {
  auto ran = run_ffprobe_json(file_path);
  // Unlike probe_video, a failed run, bad output or missing stream all collapse to nothing.
  if (!ran || ran->exit_code != 0) return std::nullopt;
  auto parsed = parse_ffprobe_output(ran->stdout_bytes);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const auto streams = parsed->find("streams");
  if (streams == parsed->end()) return std::nullopt;
  const Json* stream = first_video_stream(*streams);
  if (!stream) return std::nullopt;
  return *stream;
}

// The interval "%+#N" reads the first N frames from the start, e.g. frame_count 4 gives "%+#4";
// only the two field flags of each frame are asked for.
std::optional<SourceDetails> probe_source_details(const std::string& file_path, int frame_count) {
  // "V" passes over cover pictures.
  auto ran =
      run_ffprobe({"-v", "quiet", "-print_format", "json", "-show_chapters", "-select_streams",
                   "V:0", "-read_intervals", "%+#" + std::to_string(frame_count), "-show_entries",
                   "frame=interlaced_frame,top_field_first", file_path});
  if (!ran || ran->exit_code != 0) return std::nullopt;
  auto parsed = parse_ffprobe_output(ran->stdout_bytes);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const auto list = [&](const char* key) {
    const auto found = parsed->find(key);
    // A missing or non-array key becomes an empty array, so a file without chapters still yields
    // details.
    return found != parsed->end() && found->is_array() ? *found : Json::array();
  };
  return SourceDetails{list("frames"), list("chapters")};
}

std::optional<std::string> probe_packets(const std::string& file_path,
                                         std::optional<double> from_seconds) {
  std::vector<std::string> args = {"-v", "quiet"};
  // A start such as 12.5 becomes the interval "12.500000%", with no end, so reading runs to the
  // file's end.
  if (from_seconds)
    args.insert(args.end(), {"-read_intervals", fmt::format("{:.6f}%", *from_seconds)});
  args.insert(args.end(), {"-show_entries", "packet=stream_index,pts_time,duration_time", "-of",
                           "csv=p=0", file_path});
  auto ran = run_ffprobe(args);
  if (!ran || ran->exit_code != 0) return std::nullopt;
  return std::move(ran->stdout_bytes);
}

}  // namespace rw::jobs
