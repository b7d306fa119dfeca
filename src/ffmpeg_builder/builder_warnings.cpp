/*
 * Writes the builder's warnings through RW_BUILDER_LOG_WARN, with one function per case, each
 * inserting the offending value where there is one.
 */
#include "ffmpeg_builder/builder_warnings.hpp"

#include "log/log.hpp"

namespace rw::ffmpeg_builder {

void warn_music_not_chosen(std::string_view error) {
  RW_BUILDER_LOG_WARN("Failed to select music file: {}", error);
}

void warn_invalid_hex_colour(std::string_view colour) {
  RW_BUILDER_LOG_WARN("Invalid hex color format '{}', using white as fallback", colour);
}

void warn_zoom_fallback_used() {
  RW_BUILDER_LOG_WARN(
      "Random scaling segment placement used fallback positions after max attempts.");
}

}  // namespace rw::ffmpeg_builder
