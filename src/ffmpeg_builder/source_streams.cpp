/*
 * Finds the source's picture and sound streams in ffprobe's stream list, keeping each match's
 * place in the file and among the streams of its kind, and turns that place into a filter-graph
 * specifier or input label.
 */
#include "ffmpeg_builder/source_streams.hpp"

namespace rw::ffmpeg_builder {

namespace {

template <typename Wanted>
std::optional<SourceStream> first_stream(const request::VideoInfo& video, std::string_view kind,
                                         Wanted wanted) {
  std::size_t kind_index = 0;
  for (std::size_t index = 0; index < video.streams.size(); ++index) {
    const request::Stream& stream = video.streams[index];
    if (stream.codec_type != kind) continue;
    if (wanted(stream)) return SourceStream{&stream, index, kind_index};
    // Only streams of the kind that were passed over are counted, so one cover picture ahead of
    // the video gives the video a kind_index of 1 and the specifier "v:1".
    ++kind_index;
  }
  return std::nullopt;
}

}  // namespace

std::optional<SourceStream> picture_stream(const request::VideoInfo& video) {
  return first_stream(video, "video", [](const request::Stream& s) { return !s.attached_pic; });
}

std::optional<SourceStream> sound_stream(const request::VideoInfo& video) {
  return first_stream(video, "audio", [](const request::Stream&) { return true; });
}

std::string picture_specifier(const SourceStream& picture) {
  return picture.kind_index == 0 ? "v" : "v:" + std::to_string(picture.kind_index);
}

std::string first_picture_label(int input) {
  // "V" leaves out video streams that are cover pictures.
  return "[" + std::to_string(input) + ":V]";
}

}  // namespace rw::ffmpeg_builder
