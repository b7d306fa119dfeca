#pragma once

namespace rw::ffmpeg_builder {

// Length of the output in seconds: the source's duration played at `speed`.
inline double output_duration(double duration, double speed) {
  return speed == 1.0 ? duration : duration / speed;
}

}  // namespace rw::ffmpeg_builder
