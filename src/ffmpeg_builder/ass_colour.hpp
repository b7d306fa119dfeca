#pragma once

#include <string>
#include <string_view>

namespace rw::ffmpeg_builder {

// "#RRGGBB" (any number of leading "#", pairs copied as they stand) as the subtitle style's
// "&H00BBGGRR". Anything else is logged and gives opaque white.
std::string hex_to_ass_colour(std::string_view colour);

}  // namespace rw::ffmpeg_builder
