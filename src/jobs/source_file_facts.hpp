#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ffmpeg_builder/input_facts.hpp"
#include "request/request.hpp"

namespace rw::jobs {

// What a job learns of its source file beyond the probe's record. Each is nothing where ffprobe
// could not read it.
struct SourceFileFacts {
  // What the first decoded frames say of their fields and, where the file or its frames say it
  // weaves fields, which field its picture shows first.
  std::optional<ffmpeg_builder::SourceFrames> frames;
  // Those with both times, on the source's clock.
  std::optional<std::vector<ffmpeg_builder::Chapter>> chapters;
  // Where its streams' packets end, and the steps of its picture's.
  std::optional<ffmpeg_builder::SourceTiming> timing;
};

// One ffprobe run for the frames and chapters, one or two for the packets' timing, and, for a
// source whose order its file and decoder leave open, idet over a sample run with `ffmpeg` where
// there is one. Learnt once for each file as it stands (path,
// size, last change), not for every output.
SourceFileFacts learn_source_file(const request::VideoInfo& video,
                                  const std::optional<std::string>& ffmpeg);

// The field order of idet's last multi-frame verdict in an FFmpeg log, where one order
// outnumbers the other at least three to one; nothing otherwise.
std::optional<ffmpeg_builder::FieldOrder> idet_field_order(std::string_view log);

}  // namespace rw::jobs
