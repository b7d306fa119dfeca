/*
 * Concatenates strings with the separator only between neighbours; an empty list yields an empty
 * string.
 */
#include "ffmpeg_builder/graph_text.hpp"

namespace rw::ffmpeg_builder {

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) joined += separator;
    joined += parts[i];
  }
  return joined;
}

}  // namespace rw::ffmpeg_builder
