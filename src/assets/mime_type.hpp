#pragma once

#include <string_view>

namespace rw::assets {

// The MIME type for a file name by its extension (case-insensitive);
// "application/octet-stream" for one not known.
std::string_view mime_type_for(std::string_view file_name);

}  // namespace rw::assets
