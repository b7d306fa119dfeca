#pragma once

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace rw::host {

struct DownloadProgress {
  std::uint64_t filesize = 0;
  std::uint64_t transfered = 0;
  double transfer_rate = 0;
  double percentage = 0;
};

// Keys in field order; a real that is not finite becomes null.
nlohmann::ordered_json download_progress_to_json(const DownloadProgress& progress);

// Counts the bytes of one download and says when a progress event is due: at most one per
// 100 ms on the monotonic clock.
class ProgressMeter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kEmitInterval{100};

  ProgressMeter(std::uint64_t filesize, Clock::time_point start);

  // Counts a chunk that arrived at `now`; true when a progress event should go out now.
  bool count(std::uint64_t bytes, Clock::time_point now);
  const DownloadProgress& progress() const { return progress_; }

 private:
  DownloadProgress progress_;
  Clock::time_point start_;
  Clock::time_point last_emit_;
};

}  // namespace rw::host
