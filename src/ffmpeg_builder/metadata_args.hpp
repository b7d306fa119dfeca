#pragma once

#include <optional>
#include <string>
#include <vector>

#include "request/ffmpeg_options.hpp"

namespace rw::ffmpeg_builder {

// Whether the output keeps the source's metadata and chapters: every mode but "remove" and
// "custom".
bool keeps_source_metadata(const request::MetadataOptions& options);

// "-map_metadata -1 -map_chapters -1" for "remove" and "custom", then for "custom" one
// "-metadata key=value" per entry with a value (the object's members first, then the list).
// Any other mode keeps what FFmpeg copies, with the chapters of input `chapters_input` when
// given (-1 for none).
std::vector<std::string> metadata_args(const request::MetadataOptions& options,
                                       std::optional<int> chapters_input);

}  // namespace rw::ffmpeg_builder
