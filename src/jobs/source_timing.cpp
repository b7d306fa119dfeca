/*
 * Turns ffprobe packet listings into per-stream timing: for each stream index, the latest packet
 * end and the median gap between its distinct packet times. learn_source_timing first lists only
 * the last ten seconds of the stated length, and lists the whole file when that window starts at
 * or before the start time or holds no readable packets; a failed run on the tail gives nothing
 * without trying the whole file.
 */
#include "jobs/source_timing.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

#include "jobs/decimal_text.hpp"
#include "jobs/probe_video.hpp"
#include "platform/text_lines.hpp"

namespace rw::jobs {

namespace {

// Enough steps for their middle one to be the busy parts' own, past a few odd ones.
constexpr std::size_t kEnoughSteps = 10;
// The source's last seconds: enough to hold some of its busy parts, and reading them costs a
// fraction of a second.
constexpr double kTailSeconds = 10;

// The whole text must be digits, so "", "1a" or "-1" give nothing.
std::optional<std::size_t> stream_index(std::string_view text) {
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return index;
}

// The middle one of the steps between the times, leaving out repeated times.
std::optional<double> typical_step(std::vector<double> times) {
  std::ranges::sort(times);
  std::vector<double> steps;
  for (std::size_t i = 1; i < times.size(); ++i) {
    if (times[i] > times[i - 1]) steps.push_back(times[i] - times[i - 1]);
  }
  // Fewer than ten distinct gaps give no step; with ten, nth_element picks index 5, the upper of
  // the two middle gaps.
  if (steps.size() < kEnoughSteps) return std::nullopt;
  const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
  std::ranges::nth_element(steps, middle);
  return *middle;
}

}  // namespace

ffmpeg_builder::SourceTiming read_source_timing(std::string_view listing) {
  std::map<std::size_t, double> ends;
  std::map<std::size_t, std::vector<double>> times;
  for (const std::string_view line : platform::text_lines(listing)) {
    const std::size_t first = line.find(',');
    if (first == std::string_view::npos) continue;
    const std::size_t second = line.find(',', first + 1);
    const auto index = stream_index(line.substr(0, first));
    // Without a second comma the length asked for exceeds the line, so the time runs to the line's
    // end.
    const auto pts = read_decimal_real(line.substr(first + 1, second - first - 1));
    if (!index || !pts) continue;
    const auto duration = second == std::string_view::npos
                              ? std::nullopt
                              : read_decimal_real(line.substr(second + 1));
    // A negative or missing duration counts as zero, so an end is never before its packet time.
    const double end = *pts + std::max(duration.value_or(0), 0.0);
    const auto [known, added] = ends.try_emplace(*index, end);
    if (!added) known->second = std::max(known->second, end);
    times[*index].push_back(*pts);
  }
  ffmpeg_builder::SourceTiming timing;
  for (const auto& [index, end] : ends) {
    timing.streams.emplace(index, ffmpeg_builder::StreamTiming{end, typical_step(times[index])});
  }
  return timing;
}

std::optional<ffmpeg_builder::SourceTiming> learn_source_timing(const request::VideoInfo& video) {
  const double start = video.format.start_time.value_or(0);
  // Example: start 0 and duration 60 list from 50 s; a duration of 10 s or less puts the tail at
  // or before the start, so the whole file is listed.
  const double tail = start + video.format.duration - kTailSeconds;
  if (tail > start) {
    const auto listing = probe_packets(video.path, tail);
    if (!listing) return std::nullopt;
    ffmpeg_builder::SourceTiming timing = read_source_timing(*listing);
    if (!timing.streams.empty()) return timing;
  }
  const auto listing = probe_packets(video.path, std::nullopt);
  if (!listing) return std::nullopt;
  return read_source_timing(*listing);
}

}  // namespace rw::jobs
