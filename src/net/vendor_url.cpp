/*
 * Joins vendor paths to a base URL by stripping every trailing "/" from the base and every leading
 * "/" from the path, then inserting exactly one.
 */
#include "net/vendor_url.hpp"

namespace rw::net {

std::string_view trimmed_base_url(std::string_view base) {
  while (base.ends_with('/')) base.remove_suffix(1);
  return base;
}

std::string vendor_url(std::string_view base, std::string_view path) {
  while (path.starts_with('/')) path.remove_prefix(1);
  std::string url(trimmed_base_url(base));
  url += '/';
  url += path;
  return url;
}

}  // namespace rw::net
