/*
 * Builds the two chains that size, fade and place the watermark: the first labels its output
 * "[watermark]", which the second lays over "[vout]".
 */
#include "ffmpeg_builder/watermark_chains.hpp"

#include "ffmpeg_builder/number_format.hpp"
#include "ffmpeg_builder/source_streams.hpp"

namespace rw::ffmpeg_builder {

namespace {

struct OverlayPosition {
  std::string x;
  std::string y;
};

OverlayPosition overlay_position(const request::WatermarkOptions& options) {
  const std::string& position = options.watermarkPosition;
  if (position == "top-left") return {"10", "10"};
  if (position == "top-right") return {"main_w-overlay_w-10", "10"};
  if (position == "bottom-left") return {"10", "main_h-overlay_h-10"};
  if (position == "center") return {"(main_w-overlay_w)/2", "(main_h-overlay_h)/2"};
  if (position == "custom") {
    // customX and customY are percentages of the spare room: 50 gives 0.5, so
    // main_w*0.5-overlay_w*0.5 centres it, 0 sets it at the left edge and 100 at the right.
    const std::string cx = format_real(options.customX / 100);
    const std::string cy = format_real(options.customY / 100);
    return {"main_w*" + cx + "-overlay_w*" + cx, "main_h*" + cy + "-overlay_h*" + cy};
  }
  // Any other position puts it 10 pixels in from the bottom-right corner.
  return {"main_w-overlay_w-10", "main_h-overlay_h-10"};
}

}  // namespace

std::array<std::string, 2> build_watermark_chains(const request::WatermarkOptions& options,
                                                  int input) {
  const OverlayPosition position = overlay_position(options);
  // The -1 keeps the watermark's aspect ratio; watermarkSize is a percentage of the watermark's
  // own width, not of the frame's.
  return {first_picture_label(input) + "scale=iw*" + format_real(options.watermarkSize / 100) +
              ":-1,format=rgba,colorchannelmixer=aa=" + format_real(options.watermarkOpacity) +
              "[watermark]",
          "[vout][watermark]overlay=" + position.x + ":" + position.y + "[final]"};
}

}  // namespace rw::ffmpeg_builder
