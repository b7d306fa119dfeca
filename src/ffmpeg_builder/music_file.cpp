/*
 * Resolves the music setting to one file. A path that is not a folder is returned as it is. A
 * folder is listed, and one regular file with a UTF-8 path and a known audio extension is drawn
 * uniformly from the random source.
 */
#include "ffmpeg_builder/music_file.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/app_paths.hpp"
#include "platform/ascii_case.hpp"
#include "platform/utf8.hpp"

namespace rw::ffmpeg_builder {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 6> kAudioExtensions = {"mp3", "wav", "ogg",
                                                              "m4a", "aac", "flac"};

// The text after the last "."; a name whose last dot is its first character has none.
bool has_audio_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view extension = name.substr(dot + 1);
  // The extension is lower-cased before the lookup, so "MP3" matches "mp3".
  if (!platform::is_valid_utf8(extension)) return false;
  return std::ranges::find(kAudioExtensions, platform::ascii_lower(extension)) !=
         kAudioExtensions.end();
}

bool is_audio_candidate(const std::string& path, std::string_view name) {
  // The error-code overload keeps a file that cannot be inspected from throwing; such a file just
  // counts as not regular.
  std::error_code error;
  return fs::is_regular_file(path, error) && has_audio_extension(name) &&
         platform::is_valid_utf8(path);
}

}  // namespace

std::expected<std::string, std::string> choose_music_file(const std::string& music_file,
                                                          RandomSource& random) {
  std::error_code error;
  const fs::file_status status = fs::status(music_file, error);
  // A missing path and a failed status lookup give the same message.
  if (error || !fs::exists(status)) {
    return std::unexpected("Music directory does not exist: " + music_file);
  }
  // Anything that exists but is not a folder, even a non-audio file, is returned without the audio
  // checks.
  if (!fs::is_directory(fs::status(music_file, error))) return music_file;

  fs::directory_iterator entry(music_file, error);
  if (error) return std::unexpected("Failed to read music directory: " + error.message());
  std::vector<std::string> candidates;
  // A listing error ends the walk with the entries read so far.
  for (; entry != fs::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    std::string path = platform::path_join(music_file, name);
    if (is_audio_candidate(path, name)) candidates.push_back(std::move(path));
  }
  if (candidates.empty()) {
    return std::unexpected("No audio files found in directory: " + music_file);
  }
  // The list is non-empty here, so index_below always gets n >= 1.
  return candidates[random.index_below(candidates.size())];
}

}  // namespace rw::ffmpeg_builder
