#pragma once

// The page files compiled into the executable (generated from the built page).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rw::shell {

struct EmbeddedFile {
  std::string_view key;                   // path under the page root, beginning with "/"
  std::span<const unsigned char> brotli;  // the file's bytes, Brotli-compressed
  size_t size;                            // the file's size once decompressed
};

std::span<const EmbeddedFile> embedded_page_files();

// The page script's digest in content-security-policy source form ("'sha256-...'").
std::string_view embedded_script_hash();

// The 32x32 window icon, RGBA, row by row.
std::span<const unsigned char> window_icon_rgba();

struct PageFile {
  std::string bytes;
  std::string_view mime_type;
};

// The file under `path` (a request path; "/" names "/index.html"), decompressed, or nothing.
std::optional<PageFile> find_page_file(std::span<const EmbeddedFile> files, std::string_view path);

}  // namespace rw::shell
