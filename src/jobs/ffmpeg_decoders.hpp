#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rw::jobs {

// The decoder names of `ffmpeg -decoders`: the second word of each line below the "------" rule.
std::vector<std::string> decoder_names(std::string_view listing);

// The decoders of the FFmpeg at `program`, asked once per program and then remembered; nothing
// when it cannot be asked.
std::vector<std::string> ffmpeg_decoders(const std::string& program);

}  // namespace rw::jobs
