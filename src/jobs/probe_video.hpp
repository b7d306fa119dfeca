#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace rw::jobs {

// What probe_video learns of one file; unreadable files are marked corrupted.
struct VideoInfo {
  std::string name;
  std::string path;
  bool corrupted = false;
  std::string error_message;
  std::optional<nlohmann::ordered_json> format;
  std::optional<nlohmann::ordered_json> streams;
  std::optional<std::uint32_t> fps;
};

// Keys name, path, corrupted, error_message, format, fps, streams; absent ones left out.
nlohmann::ordered_json video_info_to_json(const VideoInfo& info);

// Never fails: a file ffprobe cannot read comes back corrupted with an error message.
// A container that states no length gets the one its streams give in format.duration.
VideoInfo probe_video(const std::string& file_path, const std::string& file_name);

// ffprobe's first video stream of a file that is not a cover picture, or nothing when it has
// none or cannot be read.
std::optional<nlohmann::ordered_json> probe_first_video_stream(const std::string& file_path);

// What a job learns of its source beyond the probe's record, in one ffprobe run: the field flags
// (interlaced_frame, top_field_first) of the first `frame_count` decoded frames of its picture
// (the first video stream that is not a cover picture) and the file's chapters, each as ffprobe
// lists them.
struct SourceDetails {
  nlohmann::ordered_json frames;
  nlohmann::ordered_json chapters;
};

// Nothing when ffprobe cannot read the file.
std::optional<SourceDetails> probe_source_details(const std::string& file_path, int frame_count);

// ffprobe's listing of the file's packets, without decoding, one a line as
// "stream_index,pts_time,duration_time": from the packet at or before `from_seconds` that a seek
// lands on, or from the start. Nothing when ffprobe cannot read the file.
std::optional<std::string> probe_packets(const std::string& file_path,
                                         std::optional<double> from_seconds);

}  // namespace rw::jobs
