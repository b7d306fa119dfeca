#include "ffmpeg_builder/sound_layout.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace rw::ffmpeg_builder {

namespace {

// Layouts that differ from one AAC states only in calling their surround pair side channels.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kStandardNames{{
    {"5.1(side)", "5.1"},
    {"5.0(side)", "5.0"},
}};

}  // namespace

SoundLayout sound_layout(const request::Stream& sound) {
  SoundLayout layout;
  if (sound.channels) layout.channels = *sound.channels;
  layout.name = sound.channel_layout;
  for (const auto& [own, standard] : kStandardNames) {
    if (layout.name == own) layout.standard_name = std::string(standard);
  }
  return layout;
}

bool is_surround(const SoundLayout& layout) {
  // Splitting and converting need the layout's name; a sound whose layout the probe left
  // unnamed is left as it is.
  return layout.channels > 2 && layout.name.has_value();
}

std::vector<std::string> music_layout_filters(const SoundLayout& layout) {
  if (!is_surround(layout)) return {};
  return {"aformat=channel_layouts=" + *layout.name};
}

std::vector<std::string> sound_layout_args(const SoundLayout& layout) {
  if (!layout.standard_name) return {};
  return {"-ch_layout:a:0", *layout.standard_name};
}

}  // namespace rw::ffmpeg_builder
