#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ffmpeg_builder/input_facts.hpp"
#include "request/request.hpp"

namespace rw::jobs {

// What the source's first decoded frames say of their fields and, for a source whose file or
// frames say it weaves fields, which field its picture shows first: idet over a sample, run with
// `ffmpeg` where there is one. Learnt once for each file as it stands (path, size, last change),
// not for every output; nothing where ffprobe cannot read the frames.
std::optional<ffmpeg_builder::SourceFrames> learn_source_frames(
    const request::VideoInfo& video, const std::optional<std::string>& ffmpeg);

// The field order of idet's last multi-frame verdict in an FFmpeg log, where one order
// outnumbers the other at least three to one; nothing otherwise.
std::optional<ffmpeg_builder::FieldOrder> idet_field_order(std::string_view log);

}  // namespace rw::jobs
