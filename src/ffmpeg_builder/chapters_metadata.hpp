#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ffmpeg_builder/input_facts.hpp"

namespace rw::ffmpeg_builder {

// The source's chapters on the output's timeline as an FFMETADATA text, for an input of format
// "ffmetadata", or nothing when none falls on it. FFmpeg counts the output from the file's start,
// `file_start`, and plays it at `speed`; the output ends at `output_end` seconds, where the last
// chapter is cut and after which none starts. Titles come back from FFmpeg as they are.
std::optional<std::string> chapters_metadata(const std::vector<Chapter>& chapters,
                                             double file_start, double speed, double output_end);

}  // namespace rw::ffmpeg_builder
