/*
 * Works out a length in seconds from ffprobe's data: from a stream list, as the longest that any
 * stream states in its duration field or DURATION tag, and from a packet listing, as the span from
 * the earliest packet time to the latest packet end.
 */
#include "jobs/source_length.hpp"

#include <algorithm>

#include "jobs/decimal_text.hpp"
#include "platform/text_lines.hpp"

namespace rw::jobs {

namespace {

using Json = nlohmann::ordered_json;

std::optional<double> decimal_in(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return read_decimal_real(found->get_ref<const std::string&>());
}

// Digits only, so "-1", "1.5" or an empty hour or minute field are refused.
std::optional<double> whole_number(std::string_view digits) {
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return read_decimal_real(digits);
}

// "00:01:02.500000000" is 62.5 s.
std::optional<double> clock_time(std::string_view text) {
  // Example: "01:02:03.5" gives 3600 + 120 + 3.5 = 3723.5; a negative seconds part is refused.
  const std::size_t first = text.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto hours = whole_number(text.substr(0, first));
  const auto minutes = whole_number(text.substr(first + 1, second - first - 1));
  const auto seconds = read_decimal_real(text.substr(second + 1));
  if (!hours || !minutes || !seconds || *seconds < 0) return std::nullopt;
  return *hours * 3600 + *minutes * 60 + *seconds;
}

std::optional<double> stream_length(const Json& stream) {
  if (const auto duration = decimal_in(stream, "duration")) return duration;
  const auto tags = stream.find("tags");
  if (tags == stream.end() || !tags->is_object()) return std::nullopt;
  const auto tag = tags->find("DURATION");
  if (tag == tags->end() || !tag->is_string()) return std::nullopt;
  return clock_time(tag->get_ref<const std::string&>());
}

std::optional<double> longer(std::optional<double> a, std::optional<double> b) {
  if (!a) return b;
  if (!b) return a;
  return std::max(*a, *b);
}

}  // namespace

std::optional<double> length_from_streams(const Json& streams) {
  if (!streams.is_array()) return std::nullopt;
  std::optional<double> length;
  for (const Json& stream : streams) {
    if (stream.is_object()) length = longer(length, stream_length(stream));
  }
  // Streams without a length don't lower the result; a longest length of zero or less gives
  // nothing.
  if (length && *length > 0) return length;
  return std::nullopt;
}

std::optional<double> length_from_packets(std::string_view listing) {
  std::optional<double> start;
  std::optional<double> end;
  for (const std::string_view line : platform::text_lines(listing)) {
    const std::size_t comma = line.find(',');
    const auto pts = read_decimal_real(line.substr(0, comma));
    if (!pts) continue;
    // A line without a comma counts as a packet time with no duration, so that packet ends where
    // it starts.
    std::string_view rest = comma == std::string_view::npos ? "" : line.substr(comma + 1);
    const auto duration = read_decimal_real(rest.substr(0, rest.find(',')));
    start = start ? std::min(*start, *pts) : *pts;
    end = longer(end, *pts + duration.value_or(0));
  }
  // Example: "0.000,0.040" and "1.960,0.040" give 2.000 - 0 = 2 s; a lone packet without duration
  // has end equal to start and gives nothing.
  if (!start || *end <= *start) return std::nullopt;
  return *end - *start;
}

}  // namespace rw::jobs
