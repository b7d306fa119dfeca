#include "ffmpeg_builder/video_filters.hpp"

#include <cmath>

#include "ffmpeg_builder/frame_rate.hpp"
#include "ffmpeg_builder/number_format.hpp"
#include "ffmpeg_builder/output_duration.hpp"
#include "ffmpeg_builder/range_check.hpp"
#include "ffmpeg_builder/text_filters.hpp"
#include "ffmpeg_builder/zoom_filter.hpp"

namespace rw::ffmpeg_builder {

namespace {

// A fade length drawn from its range, cut to a quarter of the output.
std::expected<double, std::string> draw_fade_length(std::string_view min_name, double min,
                                                    std::string_view max_name, double max,
                                                    double cap, RandomSource& random) {
  if (auto ok = check_range(min_name, min, max_name, max); !ok) return std::unexpected(ok.error());
  const double length = random.real_in(min, max);
  return length > cap || std::isnan(length) ? cap : length;
}

std::expected<void, std::string> add_fades(const request::VideoEffectsOptions& options,
                                           double total, RandomSource& random,
                                           std::vector<std::string>& filters) {
  const double cap = total * 0.25;
  const auto fade_in =
      draw_fade_length("fadeInDurationMin", options.fadeInDurationMin, "fadeInDurationMax",
                       options.fadeInDurationMax, cap, random);
  if (!fade_in) return std::unexpected(fade_in.error());
  const auto fade_out =
      draw_fade_length("fadeOutDurationMin", options.fadeOutDurationMin, "fadeOutDurationMax",
                       options.fadeOutDurationMax, cap, random);
  if (!fade_out) return std::unexpected(fade_out.error());
  if (*fade_in > 0) filters.push_back("fade=in:st=0:d=" + format_real(*fade_in));
  if (*fade_out > 0) {
    filters.push_back("fade=out:st=" + format_real(total - *fade_out) +
                      ":d=" + format_real(*fade_out));
  }
  return {};
}

std::string colour_filter(RandomSource& random) {
  const double brightness = random.real_in(-0.05, 0.05);
  const double contrast = random.real_in(0.95, 1.05);
  const double saturation = random.real_in(0.95, 1.05);
  return "eq=brightness=" + format_real(brightness) + ":contrast=" + format_real(contrast) +
         ":saturation=" + format_real(saturation);
}

// The frames on the output's timeline, at its rate. zoompan numbers the frames it is given from
// 0 at its own rate, whatever their times, and a speed change moves every frame off the rate's
// grid, so every frame of the output is made, from its start to its end: a picture that starts
// late holds its first frame until it comes, and the last frame is kept where its time rounds to
// the end, then held until "-t" cuts it. So a slideshow's few frames and a still keep their
// times and length: a bare rate ends the frames at the last one's time, before that picture was
// due.
std::vector<std::string> frame_timeline(double frame_rate) {
  return {"fps=" + format_real(frame_rate) + ":start_time=0:eof_action=pass",
          "tpad=stop_mode=clone:stop=-1"};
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
    const request::PrepareFFmpegRequest& request, double speed, std::int32_t width,
    std::int32_t height, RandomSource& random) {
  const request::VideoInfo& video = request.video;
  const request::FFmpegOptions& options = request.options;
  const double total = output_duration(video.format.duration, speed);
  std::vector<std::string> filters;

  if (speed != 1.0) filters.push_back("setpts=" + format_real(1 / speed) + "*PTS");
  // The timeline follows the speed change, so that text and fades see its frames.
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
    if (auto ok = add_fades(options.videoEffectsOptions, total, random, filters); !ok) {
      return std::unexpected(ok.error());
    }
  }
  filters.push_back(colour_filter(random));
  if (options.randomScalingOptions.enableRandomScaling) {
    auto zoom = build_zoom_filter(options.randomScalingOptions, video.fps, video.format.duration,
                                  speed, width, height, random);
    if (!zoom) return std::unexpected(zoom.error());
    if (*zoom) {
      filters.push_back(std::move(**zoom));
      zoomed = true;
    }
  }
  if (speed != 1.0 || zoomed) {
    const std::vector<std::string> timeline = frame_timeline(output_frame_rate(video.fps));
    filters.insert(filters.begin() + static_cast<std::ptrdiff_t>(after_speed), timeline.begin(),
                   timeline.end());
  }
  add_sharpen_denoise_noise(random, filters);
  return filters;
}

}  // namespace rw::ffmpeg_builder
