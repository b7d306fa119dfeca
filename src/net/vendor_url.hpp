#pragma once

#include <string>
#include <string_view>

namespace rw::net {

// The vendor base URL without trailing "/": what the page is told and what paths are joined to.
std::string_view trimmed_base_url(std::string_view base);

// `path` (with or without a leading "/") under the vendor base URL, with exactly one "/" between.
std::string vendor_url(std::string_view base, std::string_view path);

}  // namespace rw::net
