/*
 * Assembles the picture's filter chain in a fixed order: speed change, then the optional
 * subtitles, text and fades, a colour tweak, the optional zoom, then sharpening, denoising and
 * noise. Each random value is drawn as its filter is built, so the order of the steps fixes the
 * order of draws from the random source. The frame-grid filters are inserted last, just after the
 * speed filters, and only where the speed changes or a zoom was added.
 */
#include "ffmpeg_builder/video_filters.hpp"

#include <cmath>

#include "ffmpeg_builder/number_format.hpp"
#include "ffmpeg_builder/range_check.hpp"
#include "ffmpeg_builder/text_filters.hpp"
#include "ffmpeg_builder/zoom_filter.hpp"

namespace rw::ffmpeg_builder {

namespace {

// A fade length drawn from its range, cut to a quarter of the output.
std::expected<double, std::string> draw_fade_length(std::string_view min_name, double min,
                                                    std::string_view max_name, double max,
                                                    double cap, RandomSource& random) {
  // The range is checked before drawing, so a failing range takes no value from the random source.
  if (auto ok = check_range(min_name, min, max_name, max); !ok) return std::unexpected(ok.error());
  const double length = random.real_in(min, max);
  // A length above a quarter of the output, or a NaN draw, becomes the cap: with a 20 s output a
  // draw of 7 s gives 5 s.
  return length > cap || std::isnan(length) ? cap : length;
}

std::expected<void, std::string> add_fades(const request::VideoEffectsOptions& options,
                                           double total, RandomSource& random,
                                           std::vector<std::string>& filters) {
  // Both lengths are drawn before either filter is added, so a failing fade-out range leaves
  // `filters` unchanged.
  const double cap = total * 0.25;
  const auto fade_in =
      draw_fade_length("fadeInDurationMin", options.fadeInDurationMin, "fadeInDurationMax",
                       options.fadeInDurationMax, cap, random);
  if (!fade_in) return std::unexpected(fade_in.error());
  const auto fade_out =
      draw_fade_length("fadeOutDurationMin", options.fadeOutDurationMin, "fadeOutDurationMax",
                       options.fadeOutDurationMax, cap, random);
  if (!fade_out) return std::unexpected(fade_out.error());
  // A length of zero or less adds no fade, so a range of 0 to 0 turns that fade off.
  if (*fade_in > 0) filters.push_back("fade=in:st=0:d=" + format_real(*fade_in));
  if (*fade_out > 0) {
    // The fade-out ends at the output's end: in a 20 s output a 3 s fade starts at 17 s.
    filters.push_back("fade=out:st=" + format_real(total - *fade_out) +
                      ":d=" + format_real(*fade_out));
  }
  return {};
}

std::string colour_filter(RandomSource& random) {
  // Each value stays within a twentieth of eq's neutral values, brightness 0 and contrast and
  // saturation 1.
  const double brightness = random.real_in(-0.05, 0.05);
  const double contrast = random.real_in(0.95, 1.05);
  const double saturation = random.real_in(0.95, 1.05);
  return "eq=brightness=" + format_real(brightness) + ":contrast=" + format_real(contrast) +
         ":saturation=" + format_real(saturation);
}

void add_sharpen_denoise_noise(RandomSource& random, std::vector<std::string>& filters) {
  const std::string amount = format_real(random.real_in(1.0, 1.2));
  filters.push_back("unsharp=luma_msize_x=5:luma_msize_y=5:luma_amount=" + amount +
                    ":chroma_msize_x=5:chroma_msize_y=5:chroma_amount=" + amount);
  filters.push_back("hqdn3d=1.5:" + format_real(random.real_in(4.0, 10.0)) + ":6:6");
  filters.push_back("noise=alls=" + format_real(random.real_in(1.0, 10.0)) + ":allf=t");
}

}  // namespace

std::expected<std::vector<std::string>, std::string> build_video_filters(
    const request::PrepareFFmpegRequest& request, const OutputTimeline& timeline,
    std::int32_t width, std::int32_t height, RandomSource& random) {
  const request::VideoInfo& video = request.video;
  const request::FFmpegOptions& options = request.options;
  std::vector<std::string> filters = picture_speed_filters(timeline);
  // The frame grid follows the speed change, so that text and fades see its frames.
  const std::size_t after_speed = filters.size();
  bool zoomed = false;
  if (options.subtitleOptions.hardcodingSubtitle && video.subtitleInfo) {
    filters.push_back(subtitles_filter(*video.subtitleInfo, options.subtitleOptions));
  }
  if (options.scrollingTextOptions.enable && options.scrollingTextOptions.text) {
    auto text = drawtext_filter(options.scrollingTextOptions, random);
    if (!text) return std::unexpected(text.error());
    filters.push_back(std::move(*text));
  }
  if (options.videoEffectsOptions.videoFadeEffect) {
    if (auto ok = add_fades(options.videoEffectsOptions, timeline.length, random, filters); !ok) {
      return std::unexpected(ok.error());
    }
  }
  filters.push_back(colour_filter(random));
  if (options.randomScalingOptions.enableRandomScaling) {
    auto zoom = build_zoom_filter(options.randomScalingOptions, timeline, width, height, random);
    if (!zoom) return std::unexpected(zoom.error());
    if (*zoom) {
      filters.push_back(std::move(**zoom));
      zoomed = true;
    }
  }
  // With neither a speed change nor a zoom the grid filters are left out; with either, they go
  // ahead of the subtitles, text and fades.
  if (timeline.speed != 1.0 || zoomed) {
    const std::vector<std::string> grid = frame_grid_filters(timeline);
    filters.insert(filters.begin() + static_cast<std::ptrdiff_t>(after_speed), grid.begin(),
                   grid.end());
  }
  add_sharpen_denoise_noise(random, filters);
  return filters;
}

}  // namespace rw::ffmpeg_builder
