#pragma once

#include <optional>
#include <string_view>

#include "ffmpeg_builder/input_facts.hpp"
#include "request/request.hpp"

namespace rw::jobs {

// The timing of the source's packets from an ffprobe listing, one packet a line as
// "stream_index,pts_time,duration_time"; lines without a time are passed over.
ffmpeg_builder::SourceTiming read_source_timing(std::string_view listing);

// Reads the source's packets, without decoding, from ten seconds before its stated end, or from
// its start where those held none (a download cut short of what its index claims, where the seek
// lands beyond what the file holds). Nothing where ffprobe cannot read the file.
std::optional<ffmpeg_builder::SourceTiming> learn_source_timing(const request::VideoInfo& video);

}  // namespace rw::jobs
