#pragma once

#include <cmath>
#include <optional>

namespace rw::ffmpeg_builder {

// The output's frame rate: the source's whole frames per second, at least 1, or 30 when the
// probe gave none. The zoom counts its frames at this rate, and a stack or a speed change is
// made at it.
inline double output_frame_rate(std::optional<double> fps) {
  // fmax takes 1 when fps is NaN.
  return fps ? std::fmax(*fps, 1.0) : 30.0;
}

}  // namespace rw::ffmpeg_builder
