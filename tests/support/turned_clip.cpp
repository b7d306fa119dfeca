#include "support/turned_clip.hpp"

#include <vector>

#include "platform/run_process.hpp"

namespace rw::test {

std::expected<void, std::string> copy_turned(const std::string& from, const std::string& to,
                                             int degrees) {
  const std::string turn = std::to_string(degrees);
  const auto copy = [](std::vector<std::string> args) {
    args.insert(args.begin(), {"-v", "error", "-y"});
    return platform::run_process("/usr/bin/ffmpeg", args);
  };
  // FFmpeg 6 and later write the matrix on a copy only from this input option, ...
  auto ran = copy({"-display_rotation:v:0", turn, "-i", from, "-c", "copy", to});
  if (ran && ran->exit_code != 0 &&
      ran->stderr_bytes.find("Unrecognized option 'display_rotation") != std::string::npos) {
    // ... which FFmpeg 5 does not know: it writes the matrix from the stream's "rotate" tag.
    ran = copy({"-i", from, "-c", "copy", "-metadata:s:v:0", "rotate=" + turn, to});
  }
  if (!ran) return std::unexpected(ran.error());
  if (ran->exit_code != 0) return std::unexpected(ran->stderr_bytes);
  return {};
}

}  // namespace rw::test
