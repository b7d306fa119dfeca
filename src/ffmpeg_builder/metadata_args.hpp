#pragma once

#include <string>
#include <vector>

#include "request/ffmpeg_options.hpp"

namespace rw::ffmpeg_builder {

// "-map_metadata -1 -map_chapters -1" for "remove" and "custom", then for "custom" one
// "-metadata key=value" per entry with a value (the object's members first, then the list);
// nothing for any other mode.
std::vector<std::string> metadata_args(const request::MetadataOptions& options);

}  // namespace rw::ffmpeg_builder
