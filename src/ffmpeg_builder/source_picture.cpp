#include "ffmpeg_builder/source_picture.hpp"

#include <cmath>

namespace rw::ffmpeg_builder {

namespace {

// A display rotation by a quarter or three quarters of a turn, within FFmpeg's one degree of
// tolerance; other angles keep the picture's size.
bool turns_sideways(std::optional<double> rotation) {
  if (!rotation || !std::isfinite(*rotation)) return false;
  double angle = std::fmod(*rotation, 360.0);
  if (angle < 0) angle += 360.0;
  return std::fabs(angle - 90.0) < 1.0 || std::fabs(angle - 270.0) < 1.0;
}

}  // namespace

std::expected<SourcePicture, std::string> source_picture(const request::VideoInfo& video) {
  // Later video streams are never looked at.
  for (const request::Stream& stream : video.streams) {
    if (stream.codec_type != "video") continue;
    // The coded size can be padded (HEVC's 1080 rows are coded as 1088), so the picture's own
    // size counts where the probe gave it.
    const auto width = stream.width ? stream.width : stream.coded_width;
    const auto height = stream.height ? stream.height : stream.coded_height;
    if (!width) return std::unexpected(std::string("No width"));
    if (!height) return std::unexpected(std::string("No height"));
    SourcePicture picture{{*width, *height}, stream.pix_fmt, stated_colour(stream)};
    if (turns_sideways(stream.rotation)) std::swap(picture.upright.width, picture.upright.height);
    return picture;
  }
  return std::unexpected(std::string("No video stream found"));
}

FrameSize even_size(FrameSize size) {
  return {size.width - size.width % 2, size.height - size.height % 2};
}

std::vector<std::string> even_crop(FrameSize size) {
  const FrameSize even = even_size(size);
  if (even.width == size.width && even.height == size.height) return {};
  return {"crop=" + std::to_string(even.width) + ":" + std::to_string(even.height)};
}

std::vector<std::string> pixel_format_args(const SourcePicture& picture) {
  if (!picture.pixel_format || *picture.pixel_format == "yuv420p" ||
      *picture.pixel_format == "yuvj420p") {
    return {};
  }
  return {"-pix_fmt", "yuv420p"};
}

}  // namespace rw::ffmpeg_builder
