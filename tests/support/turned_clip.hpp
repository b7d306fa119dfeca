#pragma once

#include <expected>
#include <string>

namespace rw::test {

// Copies the clip at `from` to `to` with the system's FFmpeg, without coding it again, adding a
// display matrix that FFprobe reads as a rotation of `degrees`: how a phone stores its portrait
// video. Gives FFmpeg's error when the copy fails.
std::expected<void, std::string> copy_turned(const std::string& from, const std::string& to,
                                             int degrees);

}  // namespace rw::test
