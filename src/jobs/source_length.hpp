#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace rw::jobs {

// The length in seconds of a file whose container states none (a browser's MediaRecorder WebM, a
// live capture), from what its streams state: their own durations or their Matroska tags
// DURATION ("HH:MM:SS.fraction"), the longest of them.
std::optional<double> length_from_streams(const nlohmann::ordered_json& streams);

// The length from ffprobe's packet listing, one packet a line as "pts_time,duration_time": the
// end of the packet that ends last less the start of the first. Packets without a time are
// passed over.
std::optional<double> length_from_packets(std::string_view listing);

}  // namespace rw::jobs
