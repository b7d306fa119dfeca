#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "request/request.hpp"

namespace rw::ffmpeg_builder {

// Which field of a frame that weaves two was taken first, as it is shown.
enum class FieldOrder { top_first, bottom_first };

// What the source's first decoded frames say of their fields, and which field comes first in a
// sample of its picture (idet's verdict). The decoder's order can be wrong where the picture's is
// not: H.264 coded without picture timing messages decodes as bottom field first.
struct SourceFrames {
  bool interlaced = false;  // flagged as two fields by the decoder
  FieldOrder flagged_order = FieldOrder::top_first;
  std::optional<FieldOrder> picture_order;  // nothing where the sample leaves it open

  bool operator==(const SourceFrames&) const = default;
};

// One of the source's chapters as ffprobe reports it, in seconds on the source's clock.
struct Chapter {
  double start;
  double end;
  std::optional<std::string> title;

  bool operator==(const Chapter&) const = default;
};

// What the packets of one of the source's streams say, from those read of it.
struct StreamTiming {
  double end;  // of its last packet, in seconds on the source's clock
  // The middle one of the steps between its packets' times, where enough of them were read: a
  // recording that writes no frame while the screen is still steps at the rate of its busy parts.
  std::optional<double> typical_step;

  bool operator==(const StreamTiming&) const = default;
};

// The source's packets from its last seconds, or from its start where those held none (a
// download cut short of what its index claims). By stream index, for the streams that had any.
struct SourceTiming {
  std::map<std::size_t, StreamTiming> streams;

  bool operator==(const SourceTiming&) const = default;
};

// What the job command learns beyond the request, so that the builder stays a function of its
// inputs: the watermark file's picture stream as ffprobe describes it, the decoders of the FFmpeg
// that runs the job, what the source's decoded frames say of their fields, the source's chapters
// where the output keeps them, and the timing of the source's packets. Each is nothing where it
// was not learnt.
struct InputFacts {
  std::optional<request::Stream> watermark_video;
  std::vector<std::string> decoders;  // the names `ffmpeg -decoders` lists
  // Left out of braced lists.
  std::optional<SourceFrames> source_frames = std::nullopt;
  std::optional<std::vector<Chapter>> source_chapters = std::nullopt;
  std::optional<SourceTiming> source_timing = std::nullopt;
  // The file the job hands those chapters to FFmpeg in: no command line has room for thousands.
  std::string chapters_file = {};
};

}  // namespace rw::ffmpeg_builder
