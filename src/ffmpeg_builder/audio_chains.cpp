#include "ffmpeg_builder/audio_chains.hpp"

#include "ffmpeg_builder/graph_text.hpp"
#include "ffmpeg_builder/number_format.hpp"
#include "ffmpeg_builder/range_check.hpp"

namespace rw::ffmpeg_builder {

namespace {

// A volume factor drawn from a range given in percent.
std::expected<double, std::string> draw_volume(std::string_view min_name, std::int32_t min,
                                               std::string_view max_name, std::int32_t max,
                                               RandomSource& random) {
  if (auto ok = check_range(min_name, min, max_name, max); !ok) return std::unexpected(ok.error());
  return random.real_in(min / 100.0, max / 100.0);
}

bool changes_tempo(const OutputTimeline& timeline) {
  return timeline.speed != 1.0;
}

// The source's sound through `before`, its tempo change where the speed asks for one, and
// `after`, to the label `output`. Where the tempo goes channel by channel, the sound is split
// into its channels, each changed alone, and joined again in its own layout.
std::vector<std::string> source_sound_chains(std::vector<std::string> before,
                                             const std::vector<std::string>& after,
                                             const SoundLayout& layout,
                                             const OutputTimeline& timeline,
                                             std::string_view output) {
  const bool tempo = changes_tempo(timeline);
  if (tempo) {
    for (std::string& filter : sound_timing_filters()) before.push_back(std::move(filter));
  }
  if (!tempo || !is_surround(layout)) {
    if (tempo) before.push_back(tempo_filter(timeline));
    before.insert(before.end(), after.begin(), after.end());
    return {"[0:a]" + join(before, ",") + std::string(output)};
  }
  const std::string& name = *layout.name;
  std::string split = "[0:a]" + join(before, ",") + ",channelsplit=channel_layout=" + name;
  std::string merge;
  std::vector<std::string> chains;
  for (std::int32_t channel = 0; channel < layout.channels; ++channel) {
    const std::string number = std::to_string(channel);
    split += "[channel" + number + "]";
    chains.push_back("[channel" + number + "]" + tempo_filter(timeline) + "[tempo" + number + "]");
    merge += "[tempo" + number + "]";
  }
  merge += "join=inputs=" + std::to_string(layout.channels) + ":channel_layout=" + name;
  if (!after.empty()) merge += "," + join(after, ",");
  chains.insert(chains.begin(), std::move(split));
  chains.push_back(merge + std::string(output));
  return chains;
}

}  // namespace

std::expected<std::vector<std::string>, std::string> audio_chains(
    const request::AudioOptions& options, const AudioSources& sources,
    const OutputTimeline& timeline, RandomSource& random) {
  if (!sources.music_input) {
    if (sources.source_sound && changes_tempo(timeline)) {
      return source_sound_chains({}, {}, *sources.source_sound, timeline, "[aout]");
    }
    return std::vector<std::string>{};
  }
  auto music_volume =
      draw_volume("backgroundMusicVolumeMin", options.backgroundMusicVolumeMin,
                  "backgroundMusicVolumeMax", options.backgroundMusicVolumeMax, random);
  if (!music_volume) return std::unexpected(music_volume.error());
  std::string music =
      "[" + std::to_string(*sources.music_input) + ":a]volume=" + format_real(*music_volume);
  // A silent source leaves the music alone: there is no "[0:a]" to mix it with.
  if (!sources.source_sound) return std::vector<std::string>{music + "[aout]"};
  for (const std::string& filter : music_layout_filters(*sources.source_sound)) {
    music += "," + filter;
  }
  std::vector<std::string> volume;
  if (options.adjustVolume) {
    auto level = draw_volume("volumeLevelMin", options.volumeLevelMin, "volumeLevelMax",
                             options.volumeLevelMax, random);
    if (!level) return std::unexpected(level.error());
    volume.push_back("volume=" + format_real(*level));
  }
  // FFmpeg 5.1's amix drops what it holds of its first input when that input ends, seconds of it
  // where the source is read ahead of the music (a still picture at 1 fps), so the source never
  // ends there and "-t" ends the mix with the picture.
  std::vector<std::string> chains =
      source_sound_chains(std::move(volume), {"apad"}, *sources.source_sound, timeline, "[a0]");
  chains.push_back(music + "[a1]");
  chains.push_back("[a0][a1]amix=inputs=2:duration=shortest[aout]");
  return chains;
}

std::vector<std::string> audio_map(const AudioSources& sources, const OutputTimeline& timeline) {
  std::vector<std::string> args;
  if (sources.music_input || (sources.source_sound && changes_tempo(timeline))) {
    args = {"-map", "[aout]"};
  } else if (sources.source_sound) {
    args = {"-map", "0:a"};
  }
  if (sources.source_sound) {
    for (std::string& arg : sound_layout_args(*sources.source_sound)) {
      args.push_back(std::move(arg));
    }
  }
  return args;
}

}  // namespace rw::ffmpeg_builder
