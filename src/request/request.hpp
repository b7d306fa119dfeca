#pragma once

// One job as the page sends it: the source video, the output file and the option groups.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "request/ffmpeg_options.hpp"

namespace rw::request {

// One of ffprobe's streams; the builder needs the kind and, of the first video stream, the size.
struct Stream {
  std::string codec_type;  // "video", "audio", ...
  std::optional<std::int32_t> coded_width;
  std::optional<std::int32_t> coded_height;
  // Read from ffprobe's object form only: the picture's size as decoded (the coded size may be
  // padded), its pixel format, and the display rotation in degrees. Left out of braced lists.
  std::optional<std::int32_t> width = std::nullopt;
  std::optional<std::int32_t> height = std::nullopt;
  std::optional<std::string> pix_fmt = std::nullopt;
  std::optional<double> rotation = std::nullopt;
  // Also from the object form only: the codec, whether a WebM's VP8 or VP9 carries an alpha side
  // stream (its tag alpha_mode=1), and the colour description in ffprobe's names.
  std::optional<std::string> codec_name = std::nullopt;
  bool alpha_mode = false;
  std::optional<std::string> color_primaries = std::nullopt;
  std::optional<std::string> color_transfer = std::nullopt;
  std::optional<std::string> color_space = std::nullopt;
  std::optional<std::string> color_range = std::nullopt;
  // Likewise, for the picture's fields and pixel shape, as ffprobe writes them: the field order
  // ("progressive", "tt", ...) and the sample aspect ("64:45"); and the stream's first time in
  // seconds.
  std::optional<std::string> field_order = std::nullopt;
  std::optional<std::string> sample_aspect_ratio = std::nullopt;
  std::optional<double> start_time = std::nullopt;
  // A cover picture stored as a video stream (its disposition attached_pic), never the picture.
  bool attached_pic = false;
  // Of a sound stream, as ffprobe writes them: its channel count and layout ("5.1(side)").
  std::optional<std::int32_t> channels = std::nullopt;
  std::optional<std::string> channel_layout = std::nullopt;

  bool operator==(const Stream&) const = default;
};

struct Format {
  double duration = 0;  // seconds
  // The first time of the file's streams, from the object form only: FFmpeg counts the file
  // from it, so a stream that starts later comes that much after the output's start.
  std::optional<double> start_time = std::nullopt;

  bool operator==(const Format&) const = default;
};

struct SubtitleInfo {
  std::string path;

  bool operator==(const SubtitleInfo&) const = default;
};

// The source video as the request carries it (the probe's record, sent back by the page).
struct VideoInfo {
  std::string path;
  std::vector<Stream> streams;  // in ffprobe's order
  Format format;
  std::optional<double> fps;  // absent: the zoom assumes 30
  std::optional<SubtitleInfo> subtitleInfo;

  bool operator==(const VideoInfo&) const = default;
};

struct PrepareFFmpegRequest {
  VideoInfo video;
  bool isPreview = false;  // a preview replaces its own file; a batch output never replaces one
  std::string outputPath;
  FFmpegOptions options;

  bool operator==(const PrepareFFmpegRequest&) const = default;
};

}  // namespace rw::request
