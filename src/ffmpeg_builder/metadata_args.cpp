#include "ffmpeg_builder/metadata_args.hpp"

#include <algorithm>
#include <cmath>

namespace rw::ffmpeg_builder {

namespace {

// Milliseconds, the chapters' time base.
long long milliseconds(double seconds) {
  return std::llround(seconds * 1000);
}

// A value of an FFMETADATA text, its special characters behind a backslash.
std::string ffmetadata_value(const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    if (c == '=' || c == ';' || c == '#' || c == '\\' || c == '\n' || c == '\r') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace

bool keeps_source_metadata(const request::MetadataOptions& options) {
  return options.metadataMode != "remove" && options.metadataMode != "custom";
}

std::optional<std::string> chapters_url(const std::vector<Chapter>& chapters, double file_start,
                                        double speed, double output_end) {
  const long long end_of_output = milliseconds(output_end);
  std::string text;
  for (const Chapter& chapter : chapters) {
    const long long start = std::max(milliseconds((chapter.start - file_start) / speed), 0LL);
    const long long end = std::min(milliseconds((chapter.end - file_start) / speed), end_of_output);
    if (start >= end_of_output || end < start) continue;
    text += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + std::to_string(start) +
            "\nEND=" + std::to_string(end) + "\n";
    if (chapter.title) text += "title=" + ffmetadata_value(*chapter.title) + "\n";
  }
  if (text.empty()) return std::nullopt;
  return "data:,;FFMETADATA1\n" + text;
}

std::vector<std::string> metadata_args(const request::MetadataOptions& options,
                                       std::optional<int> chapters_input) {
  if (keeps_source_metadata(options)) {
    if (!chapters_input) return {};
    return {"-map_chapters", std::to_string(*chapters_input)};
  }
  // Chapters go with the rest: FFmpeg would copy them without their titles, and the MP4 would
  // then name a chapter track it does not hold, which every reader reports.
  std::vector<std::string> args = {"-map_metadata", "-1", "-map_chapters", "-1"};
  if (options.metadataMode == "remove") return args;

  auto add_entry = [&](const std::string& key, const std::string& value) {
    args.push_back("-metadata");
    args.push_back(key + "=" + value);
  };
  if (options.customMetadata && options.customMetadata->is_object()) {
    for (const auto& [key, value] : options.customMetadata->items()) {
      if (value.is_string() && !value.get_ref<const std::string&>().empty()) {
        add_entry(key, value.get_ref<const std::string&>());
      }
    }
  }
  if (options.customFields) {
    for (const request::CustomField& field : *options.customFields) {
      if (!field.key.empty() && !field.value.empty()) add_entry(field.key, field.value);
    }
  }
  return args;
}

}  // namespace rw::ffmpeg_builder
