// Arbitrary text through the parse and the request reader: every input must end in a request
// or an error text, without a crash or a hang. tools/fuzz.sh builds it with clang 19 and runs
// it on the requests of tests/fuzz/corpus/request_reader.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/json_value.hpp"
#include "request/read_ffmpeg_options.hpp"
#include "request/read_request.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = rw::platform::parse_json_text(text);
  if (!parsed) return 0;
  (void)rw::request::read_prepare_ffmpeg_request(*parsed);
  // The video and the options on their own too, since most inputs fail before they reach them.
  (void)rw::request::read_video_info(*parsed);
  (void)rw::request::read_ffmpeg_options(*parsed);
  return 0;
}
