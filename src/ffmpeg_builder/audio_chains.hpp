#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "ffmpeg_builder/output_timeline.hpp"
#include "ffmpeg_builder/random_source.hpp"
#include "ffmpeg_builder/sound_layout.hpp"
#include "request/ffmpeg_options.hpp"

namespace rw::ffmpeg_builder {

// What the audio of the output is made of.
struct AudioSources {
  std::optional<int> music_input;           // the music's input number, when music was chosen
  std::optional<SoundLayout> source_sound;  // the source's own sound, when it has one
};

// The chains that end in "[aout]", or none when the source's sound is mapped as it is (or there
// is no sound). Fails on a volume range that cannot be drawn from.
std::expected<std::vector<std::string>, std::string> audio_chains(
    const request::AudioOptions& options, const AudioSources& sources,
    const OutputTimeline& timeline, RandomSource& random);

// "-map" with "[aout]" or "0:a", or nothing for a silent output; then the options that give the
// source's sound its standard layout.
std::vector<std::string> audio_map(const AudioSources& sources, const OutputTimeline& timeline);

}  // namespace rw::ffmpeg_builder
