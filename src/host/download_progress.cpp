/*
 * Keeps a running tally of one download and turns it into JSON for the page. ProgressMeter::count
 * updates the byte count, a whole-number percentage and the average rate, and says whether a
 * progress event is due. download_progress_to_json writes the four fields under their key names.
 */
#include "host/download_progress.hpp"

#include <algorithm>
#include <cmath>

namespace rw::host {

namespace {

nlohmann::ordered_json real_or_null(double value) {
  return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json download_progress_to_json(const DownloadProgress& progress) {
  nlohmann::ordered_json json;
  json["filesize"] = progress.filesize;
  json["transfered"] = progress.transfered;
  json["transfer_rate"] = real_or_null(progress.transfer_rate);
  json["percentage"] = real_or_null(progress.percentage);
  return json;
}

ProgressMeter::ProgressMeter(std::uint64_t filesize, Clock::time_point start)
    : start_(start), last_emit_(start) {
  progress_.filesize = filesize;
}

bool ProgressMeter::count(std::uint64_t bytes, Clock::time_point now) {
  // Capped so that a body longer than announced never reports more than the file size or more than
  // 100 percent.
  progress_.transfered = std::min(progress_.transfered + bytes, progress_.filesize);
  // Whole percent; with nothing announced the percentage stays 0.
  if (progress_.filesize > 0) {
    // Integer division floors: 999 of 1,000 bytes gives 99, not 99.9.
    progress_.percentage = static_cast<double>(progress_.transfered * 100 / progress_.filesize);
  }
  const std::chrono::duration<double> elapsed = now - start_;
  // The average since the first byte, in bytes per second. With zero elapsed time this is infinite
  // or NaN, which the JSON turns into null.
  progress_.transfer_rate = static_cast<double>(progress_.transfered) / elapsed.count();
  // The first event is due only once 100 ms have passed since the meter started.
  if (std::chrono::duration_cast<std::chrono::milliseconds>(now - last_emit_) < kEmitInterval) {
    return false;
  }
  last_emit_ = now;
  return true;
}

}  // namespace rw::host
