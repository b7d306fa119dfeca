#include "ffmpeg_builder/metadata_args.hpp"

namespace rw::ffmpeg_builder {

bool keeps_source_metadata(const request::MetadataOptions& options) {
  return options.metadataMode != "remove" && options.metadataMode != "custom";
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
