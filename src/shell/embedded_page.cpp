/*
 * Finds an embedded file by exact key and Brotli-decompresses it into a buffer of its recorded
 * size; an unknown path, a decode failure or a size mismatch yields nothing.
 */
#include "shell/embedded_page.hpp"

#include <brotli/decode.h>

#include "assets/mime_type.hpp"

namespace rw::shell {

std::optional<PageFile> find_page_file(std::span<const EmbeddedFile> files, std::string_view path) {
  // Only the empty path and "/" get a default file; other directory paths do not.
  if (path.empty() || path == "/") path = "/index.html";
  for (const EmbeddedFile& file : files) {
    if (file.key != path) continue;
    PageFile found{std::string(file.size, '\0'), assets::mime_type_for(file.key)};
    size_t size = found.bytes.size();
    if (BrotliDecoderDecompress(file.brotli.size(), file.brotli.data(), &size,
                                reinterpret_cast<uint8_t*>(found.bytes.data())) !=
            BROTLI_DECODER_RESULT_SUCCESS ||
        size != file.size) {
      return std::nullopt;
    }
    return found;
  }
  return std::nullopt;
}

}  // namespace rw::shell
