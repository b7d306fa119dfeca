#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ffmpeg_builder/input_facts.hpp"
#include "request/ffmpeg_options.hpp"

namespace rw::ffmpeg_builder {

// Whether the output keeps the source's metadata and chapters: every mode but "remove" and
// "custom".
bool keeps_source_metadata(const request::MetadataOptions& options);

// The source's chapters on the output's timeline, as an FFMETADATA text in a data URL for an
// input of format "ffmetadata", or nothing when none falls on it. FFmpeg counts the output from
// the file's start, `file_start`, and plays it at `speed`; the output ends at `output_end`
// seconds, where the last chapter is cut and after which none starts. Titles are kept.
std::optional<std::string> chapters_url(const std::vector<Chapter>& chapters, double file_start,
                                        double speed, double output_end);

// "-map_metadata -1 -map_chapters -1" for "remove" and "custom", then for "custom" one
// "-metadata key=value" per entry with a value (the object's members first, then the list).
// Any other mode keeps what FFmpeg copies, with the chapters of input `chapters_input` when
// given (-1 for none).
std::vector<std::string> metadata_args(const request::MetadataOptions& options,
                                       std::optional<int> chapters_input);

}  // namespace rw::ffmpeg_builder
