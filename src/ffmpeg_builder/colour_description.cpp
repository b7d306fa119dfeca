/*
 * Narrows a source stream's stated colour fields to names on fixed lists, then builds one
 * setparams filter from whatever is left. stated_colour keeps a field only when its name is on the
 * list for that field. colour_description_filter adds one key per kept field in a fixed order, and
 * gives no filter when none is kept.
 */
#include "ffmpeg_builder/colour_description.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace rw::ffmpeg_builder {

namespace {

using Names = std::span<const std::string_view>;

// The names ffprobe writes that setparams takes, in FFmpeg 5.1 and 7.1 alike. The request's
// texts go into the filter graph, so nothing else may pass.
constexpr std::array<std::string_view, 12> kPrimaries = {
    "bt709",  "bt470m",   "bt470bg",  "smpte170m", "smpte240m", "film",
    "bt2020", "smpte428", "smpte431", "smpte432",  "jedec-p22", "ebu3213"};
constexpr std::array<std::string_view, 16> kTransfers = {
    "bt709",     "bt470m",    "bt470bg",      "smpte170m",   "smpte240m",    "linear",
    "log100",    "log316",    "iec61966-2-4", "bt1361e",     "iec61966-2-1", "bt2020-10",
    "bt2020-12", "smpte2084", "smpte428",     "arib-std-b67"};
constexpr std::array<std::string_view, 12> kSpaces = {
    "bt709",    "fcc",     "bt470bg",   "smpte170m", "smpte240m",         "ycgco",
    "bt2020nc", "bt2020c", "smpte2085", "ictcp",     "chroma-derived-nc", "chroma-derived-c"};
constexpr std::array<std::string_view, 2> kRanges = {"tv", "pc"};

// Exact, case-sensitive match. An unlisted name becomes nullopt and so never reaches the filter
// graph.
std::optional<std::string> known(const std::optional<std::string>& name, Names names) {
  if (!name || std::find(names.begin(), names.end(), *name) == names.end()) return std::nullopt;
  return name;
}

void add_param(std::string& params, std::string_view key, const std::optional<std::string>& name) {
  if (!name) return;
  // The first kept field opens the filter and later ones follow a colon. Example: primaries bt709
  // and range tv give "setparams=color_primaries=bt709:range=tv".
  params += params.empty() ? "setparams=" : ":";
  params += key;
  params += '=';
  params += *name;
}

}  // namespace

ColourDescription stated_colour(const request::Stream& stream) {
  return {known(stream.color_primaries, kPrimaries), known(stream.color_transfer, kTransfers),
          known(stream.color_space, kSpaces), known(stream.color_range, kRanges)};
}

std::vector<std::string> colour_description_filter(const ColourDescription& colour) {
  std::string params;
  add_param(params, "color_primaries", colour.primaries);
  add_param(params, "color_trc", colour.transfer);
  add_param(params, "colorspace", colour.space);
  add_param(params, "range", colour.range);
  // An empty list lets callers insert the result without checking it first.
  if (params.empty()) return {};
  return {params};
}

}  // namespace rw::ffmpeg_builder
