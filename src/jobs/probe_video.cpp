#include "jobs/probe_video.hpp"

#include <cmath>

#include "platform/program_search.hpp"
#include "platform/run_process.hpp"
#include "platform/system_info.hpp"
#include "platform/utf8.hpp"

namespace rw::jobs {

namespace {

using Json = nlohmann::ordered_json;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Optional sign, digits with an optional fraction, an optional exponent; nothing else.
bool is_decimal_real(std::string_view text) {
  std::size_t at = 0;
  auto digits = [&] {
    std::size_t from = at;
    while (at < text.size() && is_digit(text[at])) ++at;
    return at - from;
  };
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t mantissa = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digits() == 0) return false;
  }
  return at == text.size();
}

// Reads with the C locale's decimal point whatever locale the host runs in.
std::optional<double> read_decimal_real(std::string_view text) {
  if (!is_decimal_real(text)) return std::nullopt;
  return platform::parse_c_real(std::string(text));
}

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
  std::size_t slash = frame_rate.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::string_view numerator = frame_rate.substr(0, slash);
  std::string_view denominator = frame_rate.substr(slash + 1);
  if (denominator.find('/') != std::string_view::npos) return std::nullopt;
  std::optional<double> top = read_decimal_real(numerator);
  std::optional<double> bottom = read_decimal_real(denominator);
  if (!top || !bottom || *bottom == 0) return std::nullopt;
  return whole_fps(*top / *bottom);
}

std::optional<std::uint32_t> first_video_stream_fps(const Json& streams) {
  if (!streams.is_array()) return std::nullopt;
  for (const Json& stream : streams) {
    if (!stream.is_object()) continue;
    auto type = stream.find("codec_type");
    if (type == stream.end() || !type->is_string() ||
        type->get_ref<const std::string&>() != "video") {
      continue;
    }
    auto rate = stream.find("avg_frame_rate");
    if (rate == stream.end() || !rate->is_string()) return std::nullopt;
    return fps_from_frame_rate(rate->get_ref<const std::string&>());
  }
  return std::nullopt;
}

// nlohmann prefixes its messages with an id such as "[json.exception.parse_error.101] ".
std::string parse_error_text(const nlohmann::json::parse_error& error) {
  std::string_view text = error.what();
  if (std::size_t cut = text.find("] ");
      !text.empty() && text.front() == '[' && cut != std::string_view::npos) {
    text.remove_prefix(cut + 2);
  }
  return std::string(text);
}

void read_ffprobe_output(const std::string& output, VideoInfo& info) {
  Json parsed;
  try {
    parsed = Json::parse(platform::decode_utf8_lossy(output));
  } catch (const nlohmann::json::parse_error& error) {
    info.corrupted = true;
    info.error_message = "Failed to parse ffprobe output: " + parse_error_text(error);
    return;
  }
  if (!parsed.is_object()) return;
  if (auto format = parsed.find("format"); format != parsed.end()) info.format = *format;
  if (auto streams = parsed.find("streams"); streams != parsed.end()) {
    info.streams = *streams;
    info.fps = first_video_stream_fps(*streams);
  }
}

std::expected<platform::ProcessOutput, std::string> run_ffprobe(const std::string& file_path) {
  auto ffprobe = platform::find_program("ffprobe");
  if (!ffprobe) return std::unexpected(ffprobe.error());
  return platform::run_process(*ffprobe, {"-v", "quiet", "-print_format", "json", "-show_format",
                                          "-show_streams", file_path});
}

}  // namespace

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
  auto ran = run_ffprobe(file_path);
  if (!ran) {
    info.corrupted = true;
    info.error_message = "Error executing ffprobe: " + ran.error();
  } else if (ran->exit_code != 0) {
    info.corrupted = true;
    info.error_message = platform::decode_utf8_lossy(ran->stderr_bytes);
    if (info.error_message.empty()) info.error_message = "Failed to read video file";
  } else {
    read_ffprobe_output(ran->stdout_bytes, info);
  }
  return info;
}

}  // namespace rw::jobs
