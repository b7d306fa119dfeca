#pragma once

#include <expected>
#include <string>

namespace rw::host {

// Extracts every entry of the archive at `zip_path` under `dest_dir`.
std::expected<void, std::string> unzip_file(const std::string& zip_path,
                                            const std::string& dest_dir);

}  // namespace rw::host
