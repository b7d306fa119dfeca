#include "ffmpeg_builder/source_picture.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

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

struct Ratio {
  std::int64_t numerator;
  std::int64_t denominator;
};

// Two positive whole numbers around `separator`, as ffprobe writes sample aspects ("64:45");
// its "0:1" for an unknown value gives nothing.
std::optional<Ratio> read_ratio(const std::optional<std::string>& text, char separator) {
  if (!text) return std::nullopt;
  const std::string_view whole = *text;
  const std::size_t cut = whole.find(separator);
  if (cut == std::string_view::npos) return std::nullopt;
  const auto read_part = [](std::string_view part) -> std::optional<std::int64_t> {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size() || value <= 0) {
      return std::nullopt;
    }
    return value;
  };
  const auto numerator = read_part(whole.substr(0, cut));
  const auto denominator = read_part(whole.substr(cut + 1));
  if (!numerator || !denominator) return std::nullopt;
  return Ratio{*numerator, *denominator};
}

// Interlaced video is broadcast and tape video: 480, 486, 576 or 1080 rows at 25 or 29.97
// frames a second, two fields in each. Files often fail to say so: H.264 coded without
// picture timing messages in a Matroska file, as capture programs write it, states
// "progressive". Codecs whose decoders never weave two fields into one frame are left out, so
// that phone HEVC and browser recordings keep their lists, as do other sizes and rates.
bool may_be_interlaced(const request::Stream& stream, std::int32_t rows) {
  const auto& order = stream.field_order;
  if (order == "tt" || order == "bb" || order == "tb" || order == "bt") return true;
  for (const char* progressive_only : {"hevc", "vp8", "vp9", "av1"}) {
    if (stream.codec_name == progressive_only) return false;
  }
  if (rows != 480 && rows != 486 && rows != 576 && rows != 1080) return false;
  const auto rate = read_ratio(stream.avg_frame_rate, '/');
  if (!rate) return false;
  const long whole =
      std::lround(static_cast<double>(rate->numerator) / static_cast<double>(rate->denominator));
  return whole == 25 || whole == 30;
}

// The even stored size with its pixels made square: the width stretched by the sample aspect,
// to the nearest even number.
FrameSize square_pixels(FrameSize stored, const std::optional<std::string>& sample_aspect) {
  FrameSize square = even_size(stored);
  const auto aspect = read_ratio(sample_aspect, ':');
  if (aspect && aspect->numerator != aspect->denominator) {
    const double width = static_cast<double>(square.width) *
                         static_cast<double>(aspect->numerator) /
                         static_cast<double>(aspect->denominator);
    square.width = static_cast<std::int32_t>(2 * std::round(width / 2));
  }
  return square;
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
    SourcePicture picture{{*width, *height},
                          square_pixels({*width, *height}, stream.sample_aspect_ratio),
                          stream.pix_fmt,
                          may_be_interlaced(stream, *height),
                          stated_colour(stream)};
    if (turns_sideways(stream.rotation)) {
      std::swap(picture.upright.width, picture.upright.height);
      std::swap(picture.square.width, picture.square.height);
    }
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

std::vector<std::string> deinterlace(const SourcePicture& picture) {
  // idet marks each frame interlaced, top or bottom field first, or progressive by its picture,
  // where the decoder's marks can be wrong (H.264 coded without picture timing messages decodes
  // as bottom field first); bwdif then deinterlaces only the frames so marked, in their own
  // field order, one frame out for each frame in.
  if (!picture.may_be_interlaced) return {};
  return {"idet", "bwdif=mode=send_frame:parity=auto:deint=interlaced"};
}

std::vector<std::string> pixel_format_args(const SourcePicture& picture) {
  if (!picture.pixel_format || *picture.pixel_format == "yuv420p" ||
      *picture.pixel_format == "yuvj420p") {
    return {};
  }
  return {"-pix_fmt", "yuv420p"};
}

}  // namespace rw::ffmpeg_builder
