#include "ffmpeg_builder/source_picture.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "ffmpeg_builder/source_streams.hpp"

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

// A source weaves fields where its file states a field order or its decoder flags its frames.
// Their order is the picture's where a sample settled it, else the stated one, else the flagged
// one.
std::optional<FieldOrder> woven_field_order(const request::Stream& stream,
                                            const std::optional<SourceFrames>& frames) {
  const std::optional<FieldOrder> stated = stated_field_order(stream.field_order);
  const bool flagged = frames && frames->interlaced;
  if (!stated && !flagged) return std::nullopt;
  if (frames && frames->picture_order) return frames->picture_order;
  if (stated) return stated;
  return frames->flagged_order;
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

std::expected<SourcePicture, std::string> source_picture(
    const request::VideoInfo& video, const std::optional<SourceFrames>& frames) {
  const std::optional<SourceStream> found = picture_stream(video);
  if (!found) return std::unexpected(std::string("No video stream found"));
  const request::Stream& stream = *found->stream;
  // The coded size can be padded (HEVC's 1080 rows are coded as 1088), so the picture's own
  // size counts where the probe gave it.
  const auto width = stream.width ? stream.width : stream.coded_width;
  const auto height = stream.height ? stream.height : stream.coded_height;
  if (!width) return std::unexpected(std::string("No width"));
  if (!height) return std::unexpected(std::string("No height"));
  SourcePicture picture{picture_specifier(*found),
                        {*width, *height},
                        square_pixels({*width, *height}, stream.sample_aspect_ratio),
                        stream.pix_fmt,
                        woven_field_order(stream, frames),
                        stated_colour(stream)};
  if (turns_sideways(stream.rotation)) {
    std::swap(picture.upright.width, picture.upright.height);
    std::swap(picture.square.width, picture.square.height);
  }
  return picture;
}

std::optional<FieldOrder> stated_field_order(const std::optional<std::string>& field_order) {
  // "tt" and "bt" show the top field first, "bb" and "tb" the bottom one, whichever was coded
  // first.
  if (field_order == "tt" || field_order == "bt") return FieldOrder::top_first;
  if (field_order == "bb" || field_order == "tb") return FieldOrder::bottom_first;
  return std::nullopt;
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
  // Every frame, in the one order found for the source: idet's verdict frame by frame would also
  // take sharp moving detail of progressive frames for fields.
  if (!picture.woven_fields) return {};
  const bool top_first = *picture.woven_fields == FieldOrder::top_first;
  return {std::string("bwdif=mode=send_frame:parity=") + (top_first ? "tff" : "bff") +
          ":deint=all"};
}

std::vector<std::string> pixel_format_args(const SourcePicture& picture) {
  if (!picture.pixel_format || *picture.pixel_format == "yuv420p" ||
      *picture.pixel_format == "yuvj420p") {
    return {};
  }
  return {"-pix_fmt", "yuv420p"};
}

}  // namespace rw::ffmpeg_builder
