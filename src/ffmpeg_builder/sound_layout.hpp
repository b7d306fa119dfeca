#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "request/request.hpp"

namespace rw::ffmpeg_builder {

// The channels of the source's sound.
struct SoundLayout {
  std::int32_t channels = 2;
  std::optional<std::string> name;  // FFmpeg's name of the layout, where the probe gave one
  // The layout the output states instead, where AAC can state the source's own only in a
  // program config element, which many players and phones cannot place: a film's "5.1(side)"
  // is the same channels as "5.1", which AAC states by its channel configuration 6.
  std::optional<std::string> standard_name;
};

SoundLayout sound_layout(const request::Stream& sound);

// A named layout of more than two channels. Its tempo changes channel by channel: atempo aligns
// all channels by one offset taken from their mix, which cancels a channel unlike the mix (a
// film's bass channel under its dialogue), whereas mono and stereo keep one alignment, which
// keeps a stereo picture whole. And music is mixed into it in its own layout: amix would
// otherwise take the music's layout for both, and a 7.1 film would come out stereo.
bool is_surround(const SoundLayout& layout);

// The music's filters that give it the source's layout where that is surround, or nothing.
std::vector<std::string> music_layout_filters(const SoundLayout& layout);

// The output options that give the output's first sound the standard layout, or nothing.
std::vector<std::string> sound_layout_args(const SoundLayout& layout);

}  // namespace rw::ffmpeg_builder
