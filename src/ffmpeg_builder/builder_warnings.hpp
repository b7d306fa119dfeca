#pragma once

#include <string_view>

namespace rw::ffmpeg_builder {

// The builder's warning records (target reel_wright::ffmpeg_builder).
void warn_music_not_chosen(std::string_view error);
void warn_invalid_hex_colour(std::string_view colour);
void warn_zoom_fallback_used();

}  // namespace rw::ffmpeg_builder
