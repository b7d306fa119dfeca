#pragma once

#include <expected>
#include <string>
#include <vector>

#include "host/zip/buffered_file.hpp"
#include "host/zip/zip_archive.hpp"

namespace rw::host::zip {

// Finds the end-of-directory record (ZIP64 included) and reads every directory entry in order.
std::expected<std::vector<ZipEntry>, std::string> read_central_directory(BufferedFile& file);

}  // namespace rw::host::zip
