#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ffmpeg_builder/input_facts.hpp"
#include "request/request.hpp"

namespace rw::ffmpeg_builder {

// Where the output's streams stand: how long it lasts, the rate its picture is set to where its
// frames are re-timed, and the filters that put the source's picture and sound on it at the
// speed drawn. Decided once, from the source's streams, for every chain that reads them.
struct OutputTimeline {
  double speed = 1;          // exactly 1 unless drawn
  double source_length = 0;  // seconds of the source that the output plays
  double length = 0;         // seconds of output: "-t", the fades, the zoom and the chapters
  double frame_rate = 30;    // whole frames per second
};

// `timing` is what the source's packets said, where they were read.
OutputTimeline output_timeline(const request::VideoInfo& video,
                               const std::optional<SourceTiming>& timing, double speed);

// The picture played at the speed: "setpts", or nothing at speed 1.
std::vector<std::string> picture_speed_filters(const OutputTimeline& timeline);

// Every frame of the output at its rate, from its start to its end, the last picture held until
// "-t" ends the output. For a picture whose frames are re-timed (a speed change, the zoom).
std::vector<std::string> frame_grid_filters(const OutputTimeline& timeline);

// Before the tempo change: the source's sound with silence wherever the file has none (before a
// late start, in a hole between packets), moved by the half window that atempo takes away.
std::vector<std::string> sound_timing_filters();

// "atempo" at the speed.
std::string tempo_filter(const OutputTimeline& timeline);

}  // namespace rw::ffmpeg_builder
