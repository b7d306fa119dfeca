#include "ffmpeg_builder/audio_chains.hpp"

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

bool changes_tempo(const AudioSources& sources) {
  return sources.speed != 1.0;
}

// The tempo change. atempo times its output on from its first sample, which keeps its own
// time, so a sound that starts after the file would keep its start unscaled while the picture's
// is scaled: it is first filled with silence from the file's start. atempo also gives every
// sound half its window early, 1/48 s of the source's time (17 ms at speed 1.2, 26 ms at 0.8):
// it is first moved that much later.
std::vector<std::string> tempo_filters(const AudioSources& sources) {
  std::vector<std::string> filters;
  if (sources.source_sound_starts_late) filters.push_back("aresample=async=1:first_pts=0");
  filters.push_back("adelay=delays=" + format_real(1000.0 / 48) + ":all=1");
  filters.push_back("atempo=" + format_real(sources.speed));
  return filters;
}

// The source's sound through `filters` to the label `output`.
std::string source_sound_chain(const std::vector<std::string>& filters, std::string_view output) {
  std::string chain = "[0:a]";
  for (std::size_t i = 0; i < filters.size(); ++i) chain += (i ? "," : "") + filters[i];
  return chain + std::string(output);
}

// The source's own sound as "[a0]": its volume changed when asked, its tempo following the
// speed, and silence after its end. FFmpeg 5.1's amix drops what it holds of its first input
// when that input ends, seconds of it where the source is read ahead of the music (a still
// picture at 1 fps), so the source never ends there and "-t" ends the mix with the picture.
std::expected<std::string, std::string> source_chain(const request::AudioOptions& options,
                                                     const AudioSources& sources,
                                                     RandomSource& random) {
  std::vector<std::string> filters;
  if (options.adjustVolume) {
    auto volume = draw_volume("volumeLevelMin", options.volumeLevelMin, "volumeLevelMax",
                              options.volumeLevelMax, random);
    if (!volume) return std::unexpected(volume.error());
    filters.push_back("volume=" + format_real(*volume));
  }
  if (changes_tempo(sources)) {
    for (std::string& filter : tempo_filters(sources)) filters.push_back(std::move(filter));
  }
  filters.push_back("apad");
  return source_sound_chain(filters, "[a0]");
}

}  // namespace

std::expected<std::vector<std::string>, std::string> audio_chains(
    const request::AudioOptions& options, const AudioSources& sources, RandomSource& random) {
  if (!sources.music_input) {
    if (sources.source_has_audio && changes_tempo(sources)) {
      return std::vector<std::string>{source_sound_chain(tempo_filters(sources), "[aout]")};
    }
    return std::vector<std::string>{};
  }
  auto music_volume =
      draw_volume("backgroundMusicVolumeMin", options.backgroundMusicVolumeMin,
                  "backgroundMusicVolumeMax", options.backgroundMusicVolumeMax, random);
  if (!music_volume) return std::unexpected(music_volume.error());
  const std::string music =
      "[" + std::to_string(*sources.music_input) + ":a]volume=" + format_real(*music_volume);
  // A silent source leaves the music alone: there is no "[0:a]" to mix it with.
  if (!sources.source_has_audio) return std::vector<std::string>{music + "[aout]"};
  auto source = source_chain(options, sources, random);
  if (!source) return std::unexpected(source.error());
  return std::vector<std::string>{std::move(*source), music + "[a1]",
                                  "[a0][a1]amix=inputs=2:duration=shortest[aout]"};
}

std::vector<std::string> audio_map(const AudioSources& sources) {
  if (sources.music_input || (sources.source_has_audio && changes_tempo(sources))) {
    return {"-map", "[aout]"};
  }
  if (sources.source_has_audio) return {"-map", "0:a"};
  return {};
}

}  // namespace rw::ffmpeg_builder
