/*
 * Tests the request readers: read_prepare_ffmpeg_request for a whole request, and read_video_info,
 * read_stream, read_format and read_custom_field for its parts. Inputs are built as text and
 * parsed by test_json. Each is then either checked field by field or passed to error_of, whose
 * exact error text is compared. kVideo is one valid video object reused inside larger requests,
 * and request_with wraps it with the required outputPath and options. The cases fix the object and
 * array forms, which keys are looked at, the order in which problems are reported, and the wording
 * of each error.
 */
#include "request/read_request.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "test_json.hpp"

namespace {

using namespace rw::request;
using Json = nlohmann::ordered_json;

// A minimal valid VideoInfo object with one video stream. Its duration is the string "12.5", which
// the reader parses to the number 12.5.
const std::string kVideo =
    R"({"path":"/src/a.mp4","streams":[{"codec_type":"video","coded_width":640,)"
    R"("coded_height":360}],"format":{"duration":"12.5"}})";

// Returns a request with video, outputPath and an empty options object. members is inserted after
// options, so when it is not empty it must start with a comma.
std::string request_with(const std::string& members) {
  return R"({"video":)" + kVideo + R"(,"outputPath":"/out/a_1.mp4","options":{})" + members + "}";
}

// The error text of a read that must fail, or a note that it did not.
template <class Reader>
std::string error_of(Reader reader, const std::string& text) {
  // Reader is any of the read functions that take the parsed JSON, so one helper serves every
  // reader tested here.
  const auto read = reader(test_json(text));
  return read.has_value() ? "(no error)" : read.error();
}

// Only the three required keys are given. fps and subtitleInfo stay absent, isPreview is false,
// and options is the zero FFmpegOptions because no group was named.
TEST(ReadPrepareFFmpegRequest, ReadsTheFieldsItNamesAndDefaultsTheRest) {
  const auto request = read_prepare_ffmpeg_request(test_json(request_with("")));
  ASSERT_TRUE(request.has_value()) << request.error();
  EXPECT_EQ(request->video.path, "/src/a.mp4");
  ASSERT_EQ(request->video.streams.size(), 1u);
  // Stream members not in the input compare equal to those left out of the designated initializer.
  EXPECT_EQ(request->video.streams[0],
            (Stream{.codec_type = "video", .coded_width = 640, .coded_height = 360}));
  EXPECT_EQ(request->video.format.duration, 12.5);
  EXPECT_FALSE(request->video.fps.has_value());
  EXPECT_FALSE(request->video.subtitleInfo.has_value());
  EXPECT_FALSE(request->isPreview);
  EXPECT_EQ(request->outputPath, "/out/a_1.mp4");
  EXPECT_EQ(request->options, FFmpegOptions{});
}

// outputPath appears first as 5 and later as "/b.mp4". Only the last value is read, so the integer
// never raises a type error.
TEST(ReadPrepareFFmpegRequest, ARepeatedKeyCountsWithItsLastValue) {
  // The first value would fail the read if it were looked at.
  const auto request = read_prepare_ffmpeg_request(test_json(
      R"({"outputPath":5,"video":)" + kVideo + R"(,"outputPath":"/b.mp4","options":{}})"));
  ASSERT_TRUE(request.has_value()) << request.error();
  EXPECT_EQ(request->outputPath, "/b.mp4");
}

// The array form orders the fields as video, isPreview, outputPath and options. An empty array for
// options is accepted as FFmpegOptions with no groups.
TEST(ReadPrepareFFmpegRequest, ArrayFormHoldsTheFieldsInOrder) {
  const auto request =
      read_prepare_ffmpeg_request(test_json("[" + kVideo + R"(,true,"/o.mp4",[]])"));
  ASSERT_TRUE(request.has_value()) << request.error();
  EXPECT_TRUE(request->isPreview);
  EXPECT_EQ(request->outputPath, "/o.mp4");
}

TEST(ReadPrepareFFmpegRequest, KeysThatNameNoFieldAreNeverLookedAt) {
  // Case and blanks matter: "Path" and "path " name nothing, so "path" itself must be there.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Both format.tags and extra hold 100000 nested arrays. The read succeeds only because values
  // under keys that name no field are skipped without being examined.
  const auto video = read_video_info(
      test_json(R"({"Path":5,"path ":null,"path":"p","streams":[],"format":{"duration":1,"tags":)" +
                deep + R"(},"extra":)" + deep + "}"));
  ASSERT_TRUE(video.has_value()) << video.error();
  EXPECT_EQ(video->path, "p");
  EXPECT_TRUE(video->streams.empty());
  // The same object with only "Path" fails, because the required key was never found.
  EXPECT_EQ(error_of(read_video_info, R"({"Path":"p","streams":[],"format":{"duration":1}})"),
            "missing field `path`");
}

TEST(ReadPrepareFFmpegRequest, ErrorsNameWhatWasFoundAndWhatWasExpected) {
  struct Case {
    std::string text;
    std::string error;
  };
  // A short array reports the index of the first missing field that the array form cannot omit. []
  // stops at video and gives 0. [video] and [video,false] both stop at outputPath and give 2,
  // because isPreview may be left out. Five elements is one too many.
  const Case cases[] = {
      {"null", "invalid type: null, expected struct PrepareFFmpegRequest"},
      {"true", "invalid type: boolean `true`, expected struct PrepareFFmpegRequest"},
      {"5", "invalid type: integer `5`, expected struct PrepareFFmpegRequest"},
      {"-5", "invalid type: integer `-5`, expected struct PrepareFFmpegRequest"},
      {"1.5", "invalid type: floating point `1.5`, expected struct PrepareFFmpegRequest"},
      {"36.0", "invalid type: floating point `36.0`, expected struct PrepareFFmpegRequest"},
      {"-0", "invalid type: floating point `-0.0`, expected struct PrepareFFmpegRequest"},
      {"1e300", "invalid type: floating point `1e300`, expected struct PrepareFFmpegRequest"},
      {R"("x")", R"(invalid type: string "x", expected struct PrepareFFmpegRequest)"},
      {R"({"isPreview":null})", "invalid type: null, expected a boolean"},
      {R"({"isPreview":"yes"})", R"(invalid type: string "yes", expected a boolean)"},
      {R"({"isPreview":"a\"b\\c\n\t\u0001\u007f\u00e9"})",
       R"(invalid type: string "a\"b\\c\n\t\u{1}\u{7f})"
       "\xC3\xA9"
       R"(", expected a boolean)"},
      {R"({"isPreview":[]})", "invalid type: sequence, expected a boolean"},
      {R"({"isPreview":{}})", "invalid type: map, expected a boolean"},
      {R"({"isPreview":18446744073709551615})",
       "invalid type: integer `18446744073709551615`, expected a boolean"},
      {R"({"outputPath":0.1})", "invalid type: floating point `0.1`, expected a string"},
      {R"({"outputPath":true})", "invalid type: boolean `true`, expected a string"},
      {R"({"video":[]})", "invalid length 0, expected struct VideoInfo with 5 elements"},
      {R"({"options":null})", "invalid type: null, expected struct FFmpegOptions"},
      // The keys are read in order; a missing field is reported only after all of them.
      {R"({"outputPath":5})", "invalid type: integer `5`, expected a string"},
      {R"({"outputPath":"o","options":{}})", "missing field `video`"},
      {R"({"options":{},"video":)" + kVideo + "}", "missing field `outputPath`"},
      {R"({"outputPath":"o","video":)" + kVideo + "}", "missing field `options`"},
      {"[]", "invalid length 0, expected struct PrepareFFmpegRequest with 4 elements"},
      {"[" + kVideo + "]",
       "invalid length 2, expected struct PrepareFFmpegRequest with 4 elements"},
      {"[" + kVideo + ",false]",
       "invalid length 2, expected struct PrepareFFmpegRequest with 4 elements"},
      {"[" + kVideo + R"(,false,"o"])",
       "invalid length 3, expected struct PrepareFFmpegRequest with 4 elements"},
      {"[" + kVideo + R"(,false,"o",{},{}])", "invalid length 5, expected fewer elements in array"},
      {"[null," + kVideo + "]", "invalid type: null, expected struct VideoInfo"},
  };
  // Each case runs even after a mismatch, and each failure prints its input.
  for (const Case& c : cases) {
    EXPECT_EQ(error_of(read_prepare_ffmpeg_request, c.text), c.error) << c.text;
  }
}

// fps and duration accept a number or a numeric string. A stream may be an object or an array. A
// format given as [5] reads a duration of 5.0.
TEST(ReadVideoInfo, ReadsBothFormsAndFailsOnTheFirstBadValue) {
  const auto video = read_video_info(
      test_json(R"({"fps":"29.97","subtitleInfo":{"path":"s.srt"},"path":"p",)"
                R"("streams":[{"codec_type":"audio"},["video","1920",""]],"format":[5]})"));
  ASSERT_TRUE(video.has_value()) << video.error();
  EXPECT_EQ(video->fps, 29.97);
  EXPECT_EQ(video->subtitleInfo, SubtitleInfo{"s.srt"});
  // The second stream's array gives coded_width as the string "1920", read as 1920, and
  // coded_height as "", read as absent.
  EXPECT_EQ(video->streams, (std::vector<Stream>{{"audio", std::nullopt, std::nullopt},
                                                 {"video", 1920, std::nullopt}}));
  EXPECT_EQ(video->format.duration, 5.0);

  // In the array form fps and subtitleInfo are still written out, here as null, which leaves both
  // absent.
  const auto array_form = read_video_info(test_json(R"(["p",[],{"duration":1},null,null])"));
  ASSERT_TRUE(array_form.has_value()) << array_form.error();
  EXPECT_FALSE(array_form->fps.has_value());
  EXPECT_FALSE(array_form->subtitleInfo.has_value());

  struct Case {
    std::string text;
    std::string error;
  };
  // A shared prefix for cases that need an empty stream list before the member under test.
  const std::string kStreams = R"("streams":[],)";
  // Three- and four-element arrays both report 4, the index of subtitleInfo. Two elements report
  // 2, the index of format. A stream size given as 1920.0 fails, since a size must be an integer
  // or a string. A duration of null, "" or "N/A" fails as well, each with its own message.
  const Case cases[] = {
      {R"(["p",[],{"duration":1}])", "invalid length 4, expected struct VideoInfo with 5 elements"},
      {R"(["p",[],{"duration":1},30])",
       "invalid length 4, expected struct VideoInfo with 5 elements"},
      {R"(["p",[]])", "invalid length 2, expected struct VideoInfo with 5 elements"},
      {R"(["p",[],[1],null,null,6])", "invalid length 6, expected fewer elements in array"},
      {R"({"path":"p","streams":{},"format":[1]})", "invalid type: map, expected a sequence"},
      {R"({"path":"p","streams":[{"codec_type":"audio"},{"coded_width":1}],"format":[1]})",
       "missing field `codec_type`"},
      {R"({"path":"p","streams":[{"codec_type":null}],"format":[1]})",
       "invalid type: null, expected a string"},
      {R"({"path":"p","streams":[[]],"format":[1]})",
       "invalid length 0, expected struct Stream with 3 elements"},
      {R"({"path":"p","streams":[["audio",1,2,3]],"format":[1]})",
       "invalid length 4, expected fewer elements in array"},
      {R"({"path":"p","streams":[{"codec_type":"video","coded_width":1920.0}],"format":[1]})",
       "data did not match any variant of untagged enum I32OrString"},
      {R"({"path":"p",)" + kStreams + R"("format":{}})", "missing field `duration`"},
      {R"({"path":"p",)" + kStreams + R"("format":[]})",
       "invalid length 0, expected struct Format with 1 element"},
      {R"({"path":"p",)" + kStreams + R"("format":{"duration":null}})",
       "data did not match any variant of untagged enum F64OrString"},
      {R"({"path":"p",)" + kStreams + R"("format":{"duration":""}})",
       "cannot parse float from empty string"},
      {R"({"path":"p",)" + kStreams + R"("format":{"duration":"N/A"}})", "invalid float literal"},
      {R"({"path":"p",)" + kStreams + R"("format":[1],"fps":true})",
       "data did not match any variant of untagged enum F64OrString"},
      {R"({"path":"p",)" + kStreams + R"("format":[1],"subtitleInfo":{}})", "missing field `path`"},
      {R"({"path":"p",)" + kStreams + R"("format":[1],"subtitleInfo":[]})",
       "invalid length 0, expected struct SubtitleInfo with 1 element"},
      {R"({"path":"p",)" + kStreams + R"("format":[1],"subtitleInfo":"s.srt"})",
       R"(invalid type: string "s.srt", expected struct SubtitleInfo)"},
      // Whichever bad value comes first in the object is the one reported.
      {R"({"format":{"duration":"x"},"path":5})", "invalid float literal"},
      {R"({"path":5,"format":{"duration":"x"}})", "invalid type: integer `5`, expected a string"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of(read_video_info, c.text), c.error) << c.text;
  }
}

TEST(ReadStream, PictureKeysAndTheDisplayRotation) {
  // The rotation comes from a side_data_list entry holding a number or numeric string, and
  // otherwise from tags.rotate, whatever the key order. Entries without a usable rotation, a
  // non-array side_data_list, a non-object tags value or a non-numeric rotate are skipped, not
  // reported, which can leave the rotation absent.
  const struct {
    std::string keys;  // after codec_type
    std::optional<double> rotation;
  } cases[] = {
      {R"("side_data_list":[{"side_data_type":"Display Matrix","rotation":-90}])", -90},
      {R"("side_data_list":[{"side_data_type":"DOVI"},{"rotation":"90"}])", 90},
      {R"("tags":{"rotate":"270"})", 270},
      {R"("tags":{"rotate":"90"},"side_data_list":[{"rotation":180}])", 180},
      {R"("side_data_list":[{"rotation":true}],"tags":{"rotate":"90"})", 90},
      {R"("side_data_list":{"rotation":90},"tags":["rotate"])", std::nullopt},
      {R"("side_data_list":[5,null],"tags":{"rotate":"ninety"})", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto stream = read_stream(test_json(R"({"codec_type":"video",)" + c.keys + "}"));
    ASSERT_TRUE(stream.has_value()) << c.keys << ": " << stream.error();
    EXPECT_EQ(stream->rotation, c.rotation) << c.keys;
  }

  // coded_height 1088 and height 1080 are kept apart, and width accepts the string "1920".
  const auto sized = read_stream(
      test_json(R"({"codec_type":"video","coded_width":1920,"coded_height":1088,"width":"1920",)"
                R"("height":1080,"pix_fmt":"yuv420p10le"})"));
  ASSERT_TRUE(sized.has_value()) << sized.error();
  EXPECT_EQ(sized->width, 1920);
  EXPECT_EQ(sized->height, 1080);
  EXPECT_EQ(sized->coded_height, 1088);
  EXPECT_EQ(sized->pix_fmt, "yuv420p10le");
  // The array form holds the three fields alone.
  EXPECT_EQ(read_stream(test_json(R"(["video",1920,1080])")).value(),
            (Stream{"video", 1920, 1080}));
  // A boolean width fails the read, unlike the wrong shapes under side_data_list and tags above,
  // which are skipped.
  EXPECT_EQ(error_of(read_stream, R"({"codec_type":"video","width":true})"),
            "data did not match any variant of untagged enum I32OrString");
  EXPECT_EQ(error_of(read_stream, R"({"codec_type":"video","pix_fmt":5})"),
            "invalid type: integer `5`, expected a string");
}

TEST(ReadStream, CodecAlphaAndColourKeys) {
  // codec_name and the four colour keys are kept as given strings. alpha_mode becomes a boolean
  // taken from tags.
  const auto stream = read_stream(test_json(
      R"({"codec_type":"video","codec_name":"vp9","pix_fmt":"yuv420p","color_range":"tv",)"
      R"("color_space":"bt2020nc","color_transfer":"arib-std-b67","color_primaries":"bt2020",)"
      R"("tags":{"alpha_mode":"1","ENCODER":"Lavc59.37.100 libvpx-vp9"}})"));
  ASSERT_TRUE(stream.has_value()) << stream.error();
  EXPECT_EQ(stream->codec_name, "vp9");
  EXPECT_TRUE(stream->alpha_mode);
  EXPECT_EQ(stream->color_primaries, "bt2020");
  EXPECT_EQ(stream->color_transfer, "arib-std-b67");
  EXPECT_EQ(stream->color_space, "bt2020nc");
  EXPECT_EQ(stream->color_range, "tv");

  // The alpha side stream counts only where the tag says 1.
  const struct {
    std::string keys;
    bool alpha;
  } cases[] = {
      {R"("tags":{"alpha_mode":1})", true},    {R"("tags":{"alpha_mode":"0"})", false},
      {R"("tags":{"ALPHA_MODE":"1"})", false}, {R"("tags":["alpha_mode"])", false},
      {R"("alpha_mode":"1")", false},
  };
  // alpha_mode is true for the string "1" or the number 1. It is false for "0", an upper-case key,
  // a tags array, or an alpha_mode key outside tags, and none of these is an error.
  for (const auto& c : cases) {
    const auto read = read_stream(test_json(R"({"codec_type":"video",)" + c.keys + "}"));
    ASSERT_TRUE(read.has_value()) << c.keys << ": " << read.error();
    EXPECT_EQ(read->alpha_mode, c.alpha) << c.keys;
  }
  // Colour keys must be strings; a number fails the read.
  EXPECT_EQ(error_of(read_stream, R"({"codec_type":"video","color_space":9})"),
            "invalid type: integer `9`, expected a string");
}

TEST(ReadStream, FieldsPixelShapeAndStartKeys) {
  // start_time "0.520000" parses to 0.52. avg_frame_rate is accepted in the input.
  const auto stream = read_stream(
      test_json(R"({"codec_type":"video","field_order":"tt","sample_aspect_ratio":"64:45",)"
                R"("avg_frame_rate":"30000/1001","start_time":"0.520000"})"));
  ASSERT_TRUE(stream.has_value()) << stream.error();
  EXPECT_EQ(stream->field_order, "tt");
  EXPECT_EQ(stream->sample_aspect_ratio, "64:45");
  EXPECT_EQ(stream->start_time, 0.52);
  // Null for field_order and start_time leaves both absent, so the stream equals one built from
  // codec_type alone.
  const auto unstated =
      read_stream(test_json(R"({"codec_type":"video","field_order":null,"start_time":null})"));
  ASSERT_TRUE(unstated.has_value()) << unstated.error();
  EXPECT_EQ(*unstated, (Stream{"video", std::nullopt, std::nullopt}));
  EXPECT_EQ(error_of(read_stream, R"({"codec_type":"video","field_order":30})"),
            "invalid type: integer `30`, expected a string");
  // A boolean start_time fails, because it must be a number or a numeric string.
  EXPECT_EQ(error_of(read_stream, R"({"codec_type":"video","start_time":true})"),
            "data did not match any variant of untagged enum F64OrString");
}

TEST(ReadFormat, TheStartComesWithTheObjectOnly) {
  // The negative string "-0.021000" parses to -0.021. start_time is read only from the object
  // form, since the one-element array [12.5] holds just the duration. "N/A" fails the read instead
  // of leaving start_time absent.
  EXPECT_EQ(read_format(test_json(R"({"start_time":"-0.021000","duration":"12.5"})")),
            (Format{12.5, -0.021}));
  EXPECT_EQ(read_format(test_json(R"({"duration":12.5})")), (Format{12.5}));
  EXPECT_EQ(read_format(test_json(R"([12.5])")), (Format{12.5}));
  EXPECT_EQ(error_of(read_format, R"({"duration":1,"start_time":"N/A"})"), "invalid float literal");
}

// CustomField needs both key and value in either form. In a list, one element missing a key fails
// the whole list, here the second element.
TEST(ReadCustomField, NeedsBothTexts) {
  EXPECT_EQ(read_custom_field(test_json(R"(["k","v"])")), (CustomField{"k", "v"}));
  EXPECT_EQ(error_of(read_custom_field, R"(["k"])"),
            "invalid length 1, expected struct CustomField with 2 elements");
  EXPECT_EQ(error_of(read_custom_field, R"({"key":"k"})"), "missing field `value`");
  EXPECT_EQ(error_of(read_custom_field_list, R"([{"key":"k","value":"v"},{"value":""}])"),
            "missing field `key`");
}

}  // namespace
