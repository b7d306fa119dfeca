#include "ffmpeg_builder/ffmpeg_args.hpp"

#include <cmath>
#include <optional>

#include "ffmpeg_builder/audio_chains.hpp"
#include "ffmpeg_builder/builder_warnings.hpp"
#include "ffmpeg_builder/chapters_metadata.hpp"
#include "ffmpeg_builder/colour_description.hpp"
#include "ffmpeg_builder/graph_text.hpp"
#include "ffmpeg_builder/metadata_args.hpp"
#include "ffmpeg_builder/music_file.hpp"
#include "ffmpeg_builder/number_format.hpp"
#include "ffmpeg_builder/output_timeline.hpp"
#include "ffmpeg_builder/range_check.hpp"
#include "ffmpeg_builder/sound_layout.hpp"
#include "ffmpeg_builder/source_picture.hpp"
#include "ffmpeg_builder/source_streams.hpp"
#include "ffmpeg_builder/video_filters.hpp"
#include "ffmpeg_builder/watermark_chains.hpp"
#include "ffmpeg_builder/watermark_decoder.hpp"

namespace rw::ffmpeg_builder {

namespace {

// The argument list under construction; inputs are numbered as FFmpeg counts them.
class CommandLine {
 public:
  CommandLine() : args_{"-hide_banner", "-y"} {}

  int add_input(const std::string& path, const std::vector<std::string>& options = {}) {
    append(options);
    append({"-i", path});
    return next_input_++;
  }
  int add_looped_input(const std::string& path, const std::vector<std::string>& options = {}) {
    append({"-stream_loop", "-1"});
    return add_input(path, options);
  }
  void append(std::initializer_list<std::string> args) { append(std::vector<std::string>(args)); }
  void append(const std::vector<std::string>& args) {
    args_.insert(args_.end(), args.begin(), args.end());
  }
  std::vector<std::string> take() { return std::move(args_); }
  int input_count() const { return next_input_; }

 private:
  std::vector<std::string> args_;
  int next_input_ = 0;
};

// The second clip beside the source (at the source's height) or below it (at its width), each
// in square pixels, since a stack takes the first picture's pixel shape for the whole. The clip
// is scaled by its shown shape, so its stored pixels may be of any shape. Both streams are first
// set to the output's frame rate: a stack of two rates has none, and the output would then
// repeat frames without end.
std::vector<std::string> concat_chains(const request::VideoConcatOptions& options,
                                       const SourcePicture& picture, double frame_rate) {
  const bool beside = !options.concatMode || *options.concatMode == "horizontal";
  const std::string fps = "fps=" + format_real(frame_rate);
  const std::string width = std::to_string(picture.square.width);
  const std::string height = std::to_string(picture.square.height);
  std::vector<std::string> source = deinterlace(picture);
  source.push_back(fps);
  for (std::string& crop : even_crop(picture.upright)) source.push_back(std::move(crop));
  if (picture.square != even_size(picture.upright)) {
    source.push_back("scale=" + width + ":" + height + ":1,setsar=1");
  } else {
    source.push_back(beside ? "scale=iw:" + height + ":1" : "scale=" + width + ":ih:1");
  }
  const std::string clip = beside ? "scale=2*round(" + height + "*dar/2):" + height + ":1"
                                  : "scale=" + width + ":2*round(" + width + "/dar/2):1";
  return {"[0:" + picture.specifier + "]" + join(source, ",") + "[v0]",
          first_picture_label(1) + fps + "," + clip + ",setsar=1[v1]",
          std::string("[v0][v1]") + (beside ? "hstack" : "vstack") + "=inputs=2[v]"};
}

// The speed factor rounded to hundredths (halves away from zero), or exactly 1.
std::expected<double, std::string> draw_speed(const request::VideoSpeedOptions& options,
                                              RandomSource& random) {
  if (!options.adjustSpeed) return 1.0;
  if (auto ok = check_range("speedMin", options.speedMin, "speedMax", options.speedMax); !ok) {
    return std::unexpected(ok.error());
  }
  return std::round(random.real_in(options.speedMin, options.speedMax) * 100) / 100;
}

// The source's chapters on the output's timeline, where the output keeps them and any falls on it.
std::optional<std::string> kept_chapters(const request::PrepareFFmpegRequest& request,
                                         const InputFacts& facts, const OutputTimeline& timeline) {
  if (!keeps_source_metadata(request.options.metadataOptions) || !facts.source_chapters) {
    return std::nullopt;
  }
  const request::Format& format = request.video.format;
  return chapters_metadata(*facts.source_chapters, format.start_time.value_or(0), timeline.speed,
                           timeline.length);
}

// The input whose chapters the output keeps, -1 for none, or nothing where the source is the only
// input. FFmpeg would take those of the first input that has any, the music's or the stacked
// clip's where the source has none, and keep them on the source's clock: so the source's own are
// put on the output's timeline in an input of their own, the job's chapters file.
std::optional<int> chapters_input(const request::PrepareFFmpegRequest& request,
                                  const InputFacts& facts, bool chapters_kept,
                                  CommandLine& command) {
  if (!keeps_source_metadata(request.options.metadataOptions)) return std::nullopt;
  if (facts.source_chapters && !facts.source_chapters->empty()) {
    return chapters_kept ? command.add_input(facts.chapters_file, {"-f", "ffmetadata"}) : -1;
  }
  if (command.input_count() > 1) return 0;
  return std::nullopt;
}

}  // namespace

std::expected<std::vector<std::string>, std::string> build_ffmpeg_args(
    const request::PrepareFFmpegRequest& request, RandomSource& random) {
  return build_ffmpeg_args(request, InputFacts{}, random);
}

std::expected<std::vector<std::string>, std::string> build_ffmpeg_args(
    const request::PrepareFFmpegRequest& request, const InputFacts& facts, RandomSource& random) {
  auto command = build_ffmpeg_command(request, facts, random);
  if (!command) return std::unexpected(std::move(command.error()));
  return std::move(command->args);
}

std::expected<FFmpegCommand, std::string> build_ffmpeg_command(
    const request::PrepareFFmpegRequest& request, const InputFacts& facts, RandomSource& random) {
  const request::VideoInfo& video = request.video;
  const request::FFmpegOptions& options = request.options;
  const auto picture = source_picture(video, facts.source_frames);
  if (!picture) return std::unexpected(picture.error());

  CommandLine command;
  std::vector<std::string> chains;
  command.add_input(video.path);
  std::string video_label = "[0:" + picture->specifier + "]";
  std::vector<std::string> filters;  // of the video chain, before the drawn ones
  // The zoom's picture: the source's, or the stack squeezed to the source's shape.
  FrameSize size = even_size(picture->upright);

  const request::VideoConcatOptions& concat = options.videoConcatOptions;
  const bool stacked = concat.enableConcat && concat.concatVideoPath;
  if (stacked) {
    command.add_looped_input(*concat.concatVideoPath);
    video_label = "[v]";
    size = picture->square;
  } else {
    filters = deinterlace(*picture);
    for (std::string& crop : even_crop(picture->upright)) filters.push_back(std::move(crop));
  }

  AudioSources audio;
  const request::AudioOptions& audio_options = options.audioOptions;
  if (audio_options.addBackgroundMusic && audio_options.musicFile) {
    auto music = choose_music_file(*audio_options.musicFile, random);
    if (music) {
      audio.music_input = command.add_looped_input(*music);
    } else {
      warn_music_not_chosen(music.error());
    }
  }

  std::optional<int> watermark_input;
  const request::WatermarkOptions& watermark = options.watermarkOptions;
  if (watermark.mediaWatermark && watermark.watermarkFile) {
    watermark_input =
        command.add_looped_input(*watermark.watermarkFile, watermark_decoder_args(facts));
  }

  const auto speed = draw_speed(options.videoSpeedOptions, random);
  if (!speed) return std::unexpected(speed.error());
  const OutputTimeline timeline = output_timeline(video, facts.source_timing, *speed);
  if (stacked) chains = concat_chains(concat, *picture, timeline.frame_rate);
  std::optional<std::string> chapters_text = kept_chapters(request, facts, timeline);
  const std::optional<int> chapters =
      chapters_input(request, facts, chapters_text.has_value(), command);
  if (const std::optional<SourceStream> sound = sound_stream(video)) {
    audio.source_sound = sound_layout(*sound->stream);
  }

  auto audio_graph = audio_chains(audio_options, audio, timeline, random);
  if (!audio_graph) return std::unexpected(audio_graph.error());
  chains.insert(chains.end(), audio_graph->begin(), audio_graph->end());

  auto video_filters = build_video_filters(request, timeline, size.width, size.height, random);
  if (!video_filters) return std::unexpected(video_filters.error());
  filters.insert(filters.end(), video_filters->begin(), video_filters->end());
  const std::vector<std::string> colour = colour_description_filter(picture->colour);
  filters.insert(filters.end(), colour.begin(), colour.end());
  chains.push_back(video_label + join(filters, ",") + "[vout]");

  std::string final_label = "[vout]";
  if (watermark_input) {
    for (std::string& chain : build_watermark_chains(watermark, *watermark_input)) {
      chains.push_back(std::move(chain));
    }
    final_label = "[final]";
  }

  command.append({"-filter_complex", join(chains, ";"), "-map", final_label});
  command.append(audio_map(audio, timeline));
  command.append(pixel_format_args(*picture));
  command.append({"-t", format_fixed(timeline.length, 3)});
  command.append(metadata_args(options.metadataOptions, chapters));
  command.append({request.outputPath});
  return FFmpegCommand{command.take(), std::move(chapters_text)};
}

}  // namespace rw::ffmpeg_builder
