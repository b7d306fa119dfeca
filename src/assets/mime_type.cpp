/*
 * Maps a file name to the Content-Type string for its extension by scanning a fixed table in
 * order, falling back to application/octet-stream.
 */
#include "assets/mime_type.hpp"

#include <string>
#include <utility>

#include "platform/ascii_case.hpp"

namespace rw::assets {

namespace {

// Every key is lower-case and has no dot, so it can match the lowered extension. No key appears
// twice, so the order of entries does not change the result.
constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"txt", "text/plain; charset=utf-8"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"eot", "application/vnd.ms-fontobject"},
    {"wasm", "application/wasm"},
    {"mp4", "video/mp4"},
    {"m4v", "video/mp4"},
    {"mov", "video/quicktime"},
    {"webm", "video/webm"},
    {"mkv", "video/x-matroska"},
    {"avi", "video/x-msvideo"},
    {"flv", "video/x-flv"},
    {"wmv", "video/x-ms-wmv"},
    {"ts", "video/mp2t"},
    {"mp3", "audio/mpeg"},
    {"m4a", "audio/mp4"},
    {"aac", "audio/aac"},
    {"wav", "audio/wav"},
    {"ogg", "audio/ogg"},
    {"flac", "audio/flac"},
};

}  // namespace

std::string_view mime_type_for(std::string_view file_name) {
  // Only the part after the last slash is examined, so a dot in a directory name, as in "a.b/c",
  // is not taken as an extension.
  const size_t slash = file_name.find_last_of('/');
  const std::string_view base =
      slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  // Only the text after the last dot counts: "clip.final.MP4" gives "mp4" and video/mp4, while
  // "x." gives an empty extension and the fallback.
  const std::string extension = platform::ascii_lower(base.substr(dot + 1));
  for (const auto& [known, type] : kTypes) {
    if (known == extension) return type;
  }
  return "application/octet-stream";
}

}  // namespace rw::assets
