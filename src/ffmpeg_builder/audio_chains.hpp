#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "ffmpeg_builder/random_source.hpp"
#include "request/ffmpeg_options.hpp"

namespace rw::ffmpeg_builder {

// What the audio of the output is made of.
struct AudioSources {
  std::optional<int> music_input;  // the music's input number, when music was chosen
  bool source_has_audio = false;
  bool source_sound_starts_late = false;  // after the file's first stream
  double speed = 1;
};

// The chains that end in "[aout]", or none when the source's sound is mapped as it is (or there
// is no sound). Fails on a volume range that cannot be drawn from.
std::expected<std::vector<std::string>, std::string> audio_chains(
    const request::AudioOptions& options, const AudioSources& sources, RandomSource& random);

// "-map" with "[aout]" or "0:a", or nothing for a silent output.
std::vector<std::string> audio_map(const AudioSources& sources);

}  // namespace rw::ffmpeg_builder
