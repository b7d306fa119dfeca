#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rw::ffmpeg_builder {

// The parts one after another with `separator` between them: "," between the filters of a
// chain, ";" between the chains of a graph.
std::string join(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace rw::ffmpeg_builder
