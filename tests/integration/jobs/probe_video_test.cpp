/*
 * Integration tests for probe_video and video_info_to_json, run against real clips made with
 * /usr/bin/ffmpeg and against shell scripts placed first on PATH in place of ffprobe. The suite
 * makes its clips once in a temporary folder named after the process id. Each test then works in
 * its own subfolder and may prepend a script folder to PATH, which TearDown restores. One script
 * prints back a file's content, so a test can feed probe_video any ffprobe output. Another wraps
 * the real ffprobe and counts packet listings, to check that a length found by listing is reused
 * while the file is unchanged.
 */
#include "jobs/probe_video.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/run_process.hpp"

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;
using rw::jobs::probe_video;
using rw::jobs::video_info_to_json;

// Keys come back in document order, so with ordered_json the comparisons below also check the
// order in which video_info_to_json writes them.
std::vector<std::string> keys_of(const Json& json) {
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  return keys;
}

void write_file(const fs::path& path, const std::string& content) {
  // Binary mode keeps the bytes as given, so scripts keep their \n line ends and test answers keep
  // \r and bytes that are not valid UTF-8.
  std::ofstream(path, std::ios::binary) << content;
}

std::size_t lines_in(const fs::path& path) {
  std::ifstream file(path);
  // Counts newline characters; a notes file that does not exist yet reads as empty and counts
  // zero, which is the state before any packet listing.
  return std::count(std::istreambuf_iterator<char>(file), {}, '\n');
}

// Matroska written to a pipe, as a live recording is: its header states no length, nor do its
// streams.
void write_live_recording(const fs::path& path, int seconds) {
  // Streaming to pipe:1 means the muxer cannot seek back to fill in the length, which is what
  // makes probe_video list packets in the last test.
  auto made = rw::platform::run_process(
      "/usr/bin/ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                          "testsrc=size=64x48:rate=25:duration=" + std::to_string(seconds), "-c:v",
                          "libx264", "-preset", "ultrafast", "-f", "matroska", "pipe:1"});
  // An ASSERT in a void helper only returns from this helper; the failure is still recorded
  // against the running test.
  ASSERT_TRUE(made && made->exit_code == 0) << (made ? made->stderr_bytes : made.error());
  write_file(path, made->stdout_bytes);
}

// Each test gets its own folder; PATH is put back afterwards.
class Probe : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Held on the heap so the path lives for the whole suite; the process id keeps parallel runs
    // of the test binary apart.
    clips_ = new fs::path(fs::temp_directory_path() / ("rw-probe-" + std::to_string(::getpid())));
    fs::create_directories(*clips_);
    // A 1 s, 320x240, 25 fps video with a sine track; -shortest stops at the shorter input, so
    // both streams last about 1 s.
    make_clip({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-f", "lavfi", "-i",
               "sine=duration=1", "-shortest", "-c:v", "libx264", "-preset", "ultrafast",
               (*clips_ / "clip.mp4").string()});
    // Audio only, to check that no fps comes out without a video stream.
    make_clip({"-f", "lavfi", "-i", "sine=duration=1", (*clips_ / "tone.m4a").string()});
  }
  static void TearDownTestSuite() {
    fs::remove_all(*clips_);
    delete clips_;
  }
  static void make_clip(std::vector<std::string> args) {
    // -y lets a rerun overwrite an existing clip; -v error keeps stderr to real errors, which the
    // assertion prints.
    args.insert(args.begin(), {"-v", "error", "-y"});
    auto made = rw::platform::run_process("/usr/bin/ffmpeg", args);
    ASSERT_TRUE(made && made->exit_code == 0) << (made ? made->stderr_bytes : made.error());
  }

  void SetUp() override {
    // Named after the test, so files such as args.txt and answer.json never clash between tests.
    folder_ = *clips_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder_);
    // Saved before any test changes PATH, so TearDown can restore it even after a failed
    // assertion.
    saved_path_ = std::getenv("PATH");
  }
  void TearDown() override { ::setenv("PATH", saved_path_.c_str(), 1); }

  // A stand-in ffprobe first on PATH: it answers with the content of the file it is asked about,
  // or, for a file ending in ".fail", writes that content to standard error and fails.
  void use_fake_ffprobe() {
    const fs::path bin = folder_ / "bin";
    fs::create_directories(bin);
    // The empty loop leaves the last argument in $last; all arguments are written one per line to
    // args.txt, so a test can check the exact command line.
    write_file(bin / "ffprobe",
               "#!/bin/sh\n"
               "for last; do :; done\n"
               "printf '%s\\n' \"$@\" > \"" +
                   (folder_ / "args.txt").string() +
                   "\"\n"
                   "case \"$last\" in *.fail) cat \"$last\" >&2; exit 1;; esac\n"
                   "cat \"$last\"\n");
    // owner_all sets the execute bit that the shell needs to run the script.
    fs::permissions(bin / "ffprobe", fs::perms::owner_all);
    ::setenv("PATH", (bin.string() + ":" + saved_path_).c_str(), 1);
  }

  // The real ffprobe behind a script first on PATH that notes each packet listing it is asked for.
  fs::path note_packet_listings() {
    const fs::path bin = folder_ / "bin";
    const fs::path notes = folder_ / "listings.txt";
    fs::create_directories(bin);
    // Appends one empty line to the notes file for each call whose arguments mention packet=, then
    // runs the real ffprobe with the same arguments.
    write_file(bin / "ffprobe",
               "#!/bin/sh\n"
               "case \"$*\" in *packet=*) echo >> \"" +
                   notes.string() +
                   "\";; esac\n"
                   "exec /usr/bin/ffprobe \"$@\"\n");
    fs::permissions(bin / "ffprobe", fs::perms::owner_all);
    ::setenv("PATH", (bin.string() + ":" + saved_path_).c_str(), 1);
    return notes;
  }

  // Probes a fake ffprobe answer.
  rw::jobs::VideoInfo probe_answer(const std::string& answer, const std::string& suffix = ".json") {
    // The suffix picks the fake's branch: with .fail it exits 1 and writes the content to stderr
    // instead of stdout.
    const fs::path file = folder_ / ("answer" + suffix);
    write_file(file, answer);
    return probe_video(file.string(), "answer");
  }

  static fs::path* clips_;
  fs::path folder_;
  std::string saved_path_;
};

fs::path* Probe::clips_ = nullptr;

// The fps comes from the 25 fps source, and the JSON places fps between format and streams.
TEST_F(Probe, ReadsARealClip) {
  const std::string path = (*clips_ / "clip.mp4").string();
  auto info = probe_video(path, "clip.mp4");
  EXPECT_FALSE(info.corrupted);
  EXPECT_EQ(info.error_message, "");
  EXPECT_EQ(info.fps, 25u);
  ASSERT_TRUE(info.streams && info.format);
  ASSERT_EQ(info.streams->size(), 2u);
  EXPECT_EQ((*info.streams)[0]["codec_type"], "video");
  EXPECT_EQ((*info.streams)[0]["coded_width"], 320);
  EXPECT_TRUE((*info.format)["duration"].is_string());
  Json json = video_info_to_json(info);
  EXPECT_EQ(keys_of(json), (std::vector<std::string>{"name", "path", "corrupted", "error_message",
                                                     "format", "fps", "streams"}));
  EXPECT_EQ(json["name"], "clip.mp4");
  EXPECT_EQ(json["path"], path);
}

// Without a video stream the fps key is left out entirely rather than written as null.
TEST_F(Probe, AudioOnlyFileHasNoFps) {
  auto info = probe_video((*clips_ / "tone.m4a").string(), "tone.m4a");
  EXPECT_FALSE(info.corrupted);
  Json json = video_info_to_json(info);
  EXPECT_EQ(keys_of(json), (std::vector<std::string>{"name", "path", "corrupted", "error_message",
                                                     "format", "streams"}));
}

// Both failures keep only name, path, corrupted and error_message; a missing file gives a fixed
// message, while a failed start of ffprobe carries the error text after a fixed prefix.
TEST_F(Probe, FailuresAnswerFourKeys) {
  const std::string missing = (folder_ / "missing file.mp4").string();
  auto unreadable = probe_video(missing, "missing file.mp4");
  EXPECT_TRUE(unreadable.corrupted);
  EXPECT_EQ(unreadable.error_message, "Failed to read video file");
  Json json = video_info_to_json(unreadable);
  EXPECT_EQ(keys_of(json),
            (std::vector<std::string>{"name", "path", "corrupted", "error_message"}));
  EXPECT_EQ(json["path"], missing);
  EXPECT_EQ(json["name"], "missing file.mp4");

  // With PATH pointing to an empty folder, ffprobe cannot be found even though the clip exists;
  // TearDown restores PATH afterwards.
  fs::create_directories(folder_ / "empty");
  ::setenv("PATH", (folder_ / "empty").string().c_str(), 1);
  auto no_ffprobe = probe_video((*clips_ / "clip.mp4").string(), "clip.mp4");
  EXPECT_TRUE(no_ffprobe.corrupted);
  EXPECT_TRUE(no_ffprobe.error_message.starts_with("Error executing ffprobe: "))
      << no_ffprobe.error_message;
  EXPECT_EQ(keys_of(video_info_to_json(no_ffprobe)).size(), 4u);
}

TEST_F(Probe, RunsFfprobeQuietWithJsonOutput) {
  use_fake_ffprobe();
  probe_answer("{}");
  std::ifstream args(folder_ / "args.txt");
  std::stringstream text;
  text << args.rdbuf();
  // The file path always comes last, after the four flags, which is also what the fake reads as
  // $last.
  EXPECT_EQ(text.str(), "-v\nquiet\n-print_format\njson\n-show_format\n-show_streams\n" +
                            (folder_ / "answer.json").string() + "\n");
}

TEST_F(Probe, FpsFromAverageFrameRate) {
  use_fake_ffprobe();
  struct Case {
    std::string rate;
    std::optional<std::uint32_t> fps;
  };
  // Rates round to the nearest integer: 30000/1001 is 29.97 and gives 30, 59/2 is 29.5 and gives
  // 30, and 1/3 gives 0. Negative rates give 0, 1e400 overflows to infinity and saturates at the
  // uint32 maximum, and infinity over infinity gives 0. A zero denominator, extra parts,
  // whitespace, hex, inf, nan or a comma leaves fps unset.
  const Case cases[] = {
      {"30000/1001", 30u},
      {"24000/1001", 24u},
      {"25/1", 25u},
      {"59/2", 30u},
      {"1/3", 0u},
      {"-30/1", 0u},
      {"+50/2", 25u},
      {"2.5e1/1.0", 25u},
      {"1e400/1", 4294967295u},
      {"1e400/1e400", 0u},
      {"0/0", std::nullopt},
      {"30/0", std::nullopt},
      {"30/-0.0", std::nullopt},
      {"30", std::nullopt},
      {"30/1/1", std::nullopt},
      {" 30/1", std::nullopt},
      {"30/1 ", std::nullopt},
      {"30/", std::nullopt},
      {"0x1e/1", std::nullopt},
      {"inf/1", std::nullopt},
      {"nan/1", std::nullopt},
      {"30,5/1", std::nullopt},
  };
  for (const Case& c : cases) {
    Json answer = {{"streams", {{{"codec_type", "video"}, {"avg_frame_rate", c.rate}}}}};
    auto info = probe_answer(answer.dump());
    // An unusable rate never marks the file corrupted; it only leaves fps empty.
    EXPECT_FALSE(info.corrupted) << info.error_message;
    EXPECT_EQ(info.fps, c.fps) << c.rate;
  }
}

TEST_F(Probe, OnlyTheFirstVideoStreamCounts) {
  use_fake_ffprobe();
  struct Case {
    std::string streams;
    std::optional<std::uint32_t> fps;
  };
  // Only the first entry that is an object with codec_type exactly "video" counts, so non-objects
  // and "Video" are skipped. A first video stream with a missing, unparsable or non-string rate
  // leaves fps unset even when a later one has a good rate, and streams that is not an array gives
  // no fps.
  const Case cases[] = {
      {R"([{"codec_type":"audio","avg_frame_rate":"0/0"},{"codec_type":"video","avg_frame_rate":"25/1"}])",
       25u},
      {R"([7, "video", null, {"codec_type":"Video","avg_frame_rate":"10/1"},
          {"codec_type":"video","avg_frame_rate":"12/1"}])",
       12u},
      {R"([{"codec_type":"video"},{"codec_type":"video","avg_frame_rate":"25/1"}])", std::nullopt},
      {R"([{"codec_type":"video","avg_frame_rate":"0/0"},{"codec_type":"video","avg_frame_rate":"25/1"}])",
       std::nullopt},
      {R"([{"codec_type":"video","avg_frame_rate":25}])", std::nullopt},
      {R"({"codec_type":"video","avg_frame_rate":"25/1"})", std::nullopt},
  };
  for (const Case& c : cases) {
    auto info = probe_answer(R"({"streams":)" + c.streams + "}");
    EXPECT_FALSE(info.corrupted);
    EXPECT_EQ(info.fps, c.fps) << c.streams;
    ASSERT_TRUE(info.streams);
    // Streams are copied as given, whatever their shape.
    EXPECT_EQ(*info.streams, Json::parse(c.streams));
  }
}

TEST_F(Probe, CopiesFfprobeValuesAsTheyAre) {
  use_fake_ffprobe();
  // The format's key order and nested values are copied verbatim; top-level keys other than
  // streams and format are dropped.
  auto info = probe_answer(R"({"streams":[],"format":{"z":1,"a":0.5,"tags":{"k":"v"}},"extra":1})");
  ASSERT_TRUE(info.format);
  EXPECT_EQ(info.format->dump(), R"({"z":1,"a":0.5,"tags":{"k":"v"}})");
  // A null format is kept as a present null and written as null, while an absent streams key is
  // left out of the JSON.
  auto null_format = probe_answer(R"({"format":null})");
  ASSERT_TRUE(null_format.format);
  EXPECT_TRUE(null_format.format->is_null());
  EXPECT_FALSE(null_format.streams);
  EXPECT_EQ(video_info_to_json(null_format).dump(),
            R"({"name":"answer","path":")" + (folder_ / "answer.json").string() +
                R"(","corrupted":false,"error_message":"","format":null})");
  // A top-level array is valid JSON, so the file is not corrupted, but it yields neither format
  // nor streams.
  auto not_object = probe_answer(R"([{"format":{}}])");
  EXPECT_FALSE(not_object.corrupted);
  EXPECT_FALSE(not_object.format || not_object.streams);
}

TEST_F(Probe, OutputThatIsNotOneJsonValueIsCorrupted) {
  use_fake_ffprobe();
  // Empty output, text after the value and a cut-off value each fail parsing, and the parser's
  // message follows the fixed prefix.
  for (const std::string output : {"", "{\"format\":{}} trailing", "{\"format\":"}) {
    auto info = probe_answer(output);
    EXPECT_TRUE(info.corrupted) << output;
    EXPECT_TRUE(
        info.error_message.starts_with("Failed to parse ffprobe output: parse error at line"))
        << info.error_message;
    EXPECT_FALSE(info.format || info.streams || info.fps);
  }
}

TEST_F(Probe, FailureTextIsStandardErrorUnchanged) {
  use_fake_ffprobe();
  // The 0xFF byte is not valid UTF-8 and comes back as the replacement character U+FFFD; the
  // spaces and \r\n are kept.
  auto info = probe_answer("  bad \xFF input\r\n", ".fail");
  EXPECT_TRUE(info.corrupted);
  EXPECT_EQ(info.error_message, "  bad \xEF\xBF\xBD input\r\n");
}

// Listing the packets of a long recording takes seconds: a second look at the same file answers
// with the length the first found, while a file changed or replaced at the path is read anew.
TEST_F(Probe, TheLengthFromThePacketsIsKeptForTheFileAsItStands) {
  const fs::path listings = note_packet_listings();
  const fs::path recording = folder_ / "live.mkv";
  write_live_recording(recording, 1);
  // Moves the last write time a second forward without changing the content, to show that the time
  // alone triggers a new listing.
  const auto touch = [&] {
    fs::last_write_time(recording, fs::last_write_time(recording) + std::chrono::seconds(1));
  };
  // Writes the new recording elsewhere, then renames it over the path, so the file changes in one
  // step to a 2 s recording.
  const auto replace = [&] {
    write_live_recording(folder_ / "longer.mkv", 2);
    fs::rename(folder_ / "longer.mkv", recording);
  };
  // listings is how many packet listings each look should start; length is the expected duration
  // in seconds.
  const struct {
    const char* look;
    std::function<void()> before;
    std::size_t listings;
    double length;
  } looks[] = {
      {"first look", [] {}, 1, 1.0},
      {"the same file again", [] {}, 0, 1.0},
      {"after a new last change", touch, 1, 1.0},
      {"replaced by a longer recording", replace, 1, 2.0},
      {"the longer one again", [] {}, 0, 2.0},
  };
  for (const auto& look : looks) {
    SCOPED_TRACE(look.look);
    look.before();
    const std::size_t before = lines_in(listings);
    const auto info = probe_video(recording.string(), "live.mkv");
    ASSERT_FALSE(info.corrupted) << info.error_message;
    ASSERT_TRUE(info.format && info.format->contains("duration"));
    // The length is read from format as a string, the form in which ffprobe writes durations.
    EXPECT_NEAR(std::stod((*info.format)["duration"].get<std::string>()), look.length, 0.05);
    EXPECT_EQ(lines_in(listings) - before, look.listings);
  }
}

}  // namespace
