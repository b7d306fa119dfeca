#pragma once

#include <expected>
#include <string>

#include "ffmpeg_builder/random_source.hpp"

namespace rw::ffmpeg_builder {

// The music to mix: `music_file` itself when it is not a folder, else one audio file of the
// folder picked at random (listed afresh on every call).
std::expected<std::string, std::string> choose_music_file(const std::string& music_file,
                                                          RandomSource& random);

}  // namespace rw::ffmpeg_builder
