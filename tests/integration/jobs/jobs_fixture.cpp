/*
 * Builds the shared harness for the job integration tests: a per-process temporary data home that
 * XDG_DATA_HOME points at, with the log started once inside its work directory by a global gtest
 * environment and the whole home deleted when the run ends. JobsTest clears FFmpeg, tmp and
 * scratch before each test and remembers how long the log already is, so new_log_records returns
 * only what that test added. run_page_job builds a request from a fresh probe of the source, runs
 * execute_ffmpeg on a worker thread under a time limit, and probes the output. Free helpers read
 * probe JSON and measure when flashes and beeps happen in a made file, using ffprobe and ffmpeg.
 */
#include "jobs_fixture.hpp"

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>

#include "log/init_log.hpp"
#include "platform/run_process.hpp"

namespace fs = std::filesystem;

namespace {

fs::path data_home() {
  // The static computes the path once per process, and the pid keeps concurrently running test
  // binaries in separate folders.
  static const fs::path home =
      fs::temp_directory_path() / ("rw-jobs-" + std::to_string(::getpid()));
  return home;
}

class LogEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The home exists and XDG_DATA_HOME names it before init_log runs, so anything later in this
    // process that resolves the data home from the environment sees the temporary one.
    fs::create_directories(data_home());
    ::setenv("XDG_DATA_HOME", data_home().c_str(), 1);
    auto started = rw::log::init_log(test_work_dir().string());
    ASSERT_TRUE(started) << started.error();
  }
  void TearDown() override { fs::remove_all(data_home()); }
};

// The pointer exists so that the registration runs during static initialisation, before any test;
// gtest takes ownership of the environment.
const auto* const g_log_environment = ::testing::AddGlobalTestEnvironment(new LogEnvironment);

// Returns the whole of the first entry the logs directory yields, leaving at the first iteration;
// an empty directory gives an empty string.
std::string log_text() {
  for (const auto& entry : fs::directory_iterator(test_work_dir() / "logs")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  return {};
}

}  // namespace

fs::path test_work_dir() {
  return data_home() / kTestIdentifier;
}

void JobsTest::SetUp() {
  fs::remove_all(test_work_dir() / "ffmpeg");
  fs::remove_all(work_tmp());
  fs::remove_all(scratch());
  fs::create_directories(scratch());
  // Bytes already in the log when the test starts; new_log_records skips them, so records from
  // earlier tests never show up.
  log_offset_ = log_text().size();
}

void JobsTest::install_ffmpeg() {
  fs::create_directories(test_ffmpeg_path().parent_path());
  // SetUp has already removed the ffmpeg folder, which matters because create_symlink fails when
  // the link name exists.
  fs::create_symlink("/usr/bin/ffmpeg", test_ffmpeg_path());
}

void JobsTest::install_fake_ffmpeg(const std::string& script) {
  fs::create_directories(test_ffmpeg_path().parent_path());
  // Never written through a link to the system's FFmpeg.
  fs::remove(test_ffmpeg_path());
  // The shebang comes before the caller's script, so the script body needs no interpreter line of
  // its own.
  std::ofstream(test_ffmpeg_path()) << "#!/bin/sh\n" << script;
  // owner_all replaces the permission bits with read, write and execute for the owner, which lets
  // the host run the script.
  fs::permissions(test_ffmpeg_path(), fs::perms::owner_all);
}

std::vector<std::string> JobsTest::work_tmp_files() {
  std::vector<std::string> names;
  // The error_code overload turns a missing tmp folder into an empty list instead of an exception.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(work_tmp(), error)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

std::vector<std::string> JobsTest::new_log_records() const {
  // Matches a record's head shaped like "[MM-DD hh:mm:ss.ffffff] LEVEL [source] " and captures the
  // level; the record then becomes "LEVEL" plus the text after the head.
  static const std::regex record_start(R"(^\[\d\d-\d\d \d\d:\d\d:\d\d\.\d{6}\] (\w+) \[[^\]]*\] )");
  std::istringstream lines(log_text().substr(log_offset_));
  std::vector<std::string> records;
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_search(line, match, record_start)) {
      records.push_back(match[1].str() + " " + match.suffix().str());
    } else if (!records.empty()) {
      records.back() += "\n" + line;
    }
  }
  return records;
}

namespace {

nlohmann::ordered_json first_stream(const rw::jobs::VideoInfo& info, std::string_view type) {
  // A probe with no streams counts as an empty list, and a stream without codec_type is compared
  // as "", so neither matches.
  for (const auto& stream : info.streams.value_or(nlohmann::ordered_json::array())) {
    if (stream.value("codec_type", "") == type) return stream;
  }
  return nlohmann::ordered_json::object();
}

}  // namespace

nlohmann::ordered_json first_video_stream(const rw::jobs::VideoInfo& info) {
  return first_stream(info, "video");
}

nlohmann::ordered_json first_audio_stream(const rw::jobs::VideoInfo& info) {
  return first_stream(info, "audio");
}

double duration_seconds(const nlohmann::ordered_json& record) {
  // The duration is read as text; when it is missing, "0" is parsed, and when from_chars fails,
  // seconds keeps 0, so "1.024000" gives 1.024 and no duration gives 0.
  const std::string text = record.value("duration", "0");
  double seconds = 0;
  std::from_chars(text.data(), text.data() + text.size(), seconds);
  return seconds;
}

double format_duration(const rw::jobs::VideoInfo& info) {
  return duration_seconds(info.format.value_or(nlohmann::ordered_json::object()));
}

nlohmann::ordered_json JobsTest::page_job_request(const std::string& source,
                                                  const nlohmann::ordered_json& options,
                                                  bool is_preview) {
  // The video record comes from probing the source again, with the file's own name as the display
  // name.
  return {{"video", rw::jobs::video_info_to_json(
                        rw::jobs::probe_video(source, fs::path(source).filename().string()))},
          {"isPreview", is_preview},
          {"outputPath", page_job_output()},
          {"options", options}};
}

rw::jobs::VideoInfo JobsTest::run_page_job(const std::string& source,
                                           const nlohmann::ordered_json& options,
                                           std::chrono::seconds limit) {
  // A batch output never replaces a file, so each job writes a new one.
  fs::remove(page_job_output());
  const nlohmann::ordered_json request = page_job_request(source, options);
  // Running the job on its own thread lets the test stop waiting at `limit`; the request is
  // captured by reference, which holds because get() is called before this function returns.
  auto job = std::async(std::launch::async,
                        [&request] { return rw::jobs::execute_ffmpeg(request, kWorkDir); });
  if (job.wait_for(limit) == std::future_status::timeout) {
    ADD_FAILURE() << "the job on " << source << " still ran after " << limit.count()
                  << " s: " << options.dump();
    // get() below still waits for execute_ffmpeg to return; killing the processes named ffmpeg is
    // what is expected to let it finish.
    EXPECT_TRUE(rw::jobs::kill_process("ffmpeg"));
  }
  const auto result = job.get();
  EXPECT_TRUE(result) << result.error();
  // The exit code is checked only when the job produced a result at all.
  if (result) {
    EXPECT_EQ(result->code, 0) << options.dump() << "\n" << result->stderr_text;
  }
  // The output is probed even after a failure, so a missing or broken file shows up as corrupted
  // with its message.
  auto probed = rw::jobs::probe_video(page_job_output(), "out.mp4");
  EXPECT_FALSE(probed.corrupted) << probed.error_message;
  return probed;
}

// Shared by all tests of a suite; make_clip_folder sets it before the clips are made and
// TearDownTestSuite removes it.
std::filesystem::path ClipJobsTest::clips_;

void ClipJobsTest::make_clip_folder(const std::string& suite) {
  // The suite name and the pid keep the clip folders of different suites and runs apart.
  clips_ = fs::temp_directory_path() / ("rw-" + suite + "-" + std::to_string(::getpid()));
  fs::create_directories(clips_);
}

void ClipJobsTest::TearDownTestSuite() {
  fs::remove_all(clips_);
}

std::string ClipJobsTest::clip(const std::string& name) {
  return (clips_ / name).string();
}

nlohmann::ordered_json ClipJobsTest::stack(const std::string& name, const std::string& mode) {
  // Gives the inner object that a test puts under "videoConcatOptions".
  return {{"enableConcat", true}, {"concatVideoPath", clip(name)}, {"concatMode", mode}};
}

void ClipJobsTest::SetUp() {
  JobsTest::SetUp();
  // The base SetUp removes the ffmpeg folder first, so each test gets a fresh link to the system's
  // FFmpeg.
  install_ffmpeg();
}

void ClipJobsTest::make_clip(const std::string& source, const std::vector<std::string>& encoding,
                             const std::string& name) {
  // The encoding arguments come after the input and before the output name, so they apply to the
  // output.
  std::vector<std::string> args = {"-f", "lavfi", "-i", source};
  args.insert(args.end(), encoding.begin(), encoding.end());
  args.push_back(clip(name));
  run_system_ffmpeg(args);
}

std::vector<std::pair<double, double>> frame_lumas(const std::string& file) {
  // The file is read through the lavfi movie source with signalstats, whose YAVG tag is a frame's
  // mean luma; tag values and pts_time are text, parsed with strtod, and a missing one counts as
  // 0.
  const auto frames = nlohmann::ordered_json::parse(run_tool(
      "/usr/bin/ffprobe",
      {"-v", "error", "-f", "lavfi", "-i", "movie=" + file + ",signalstats", "-show_entries",
       "frame=pts_time:frame_tags=lavfi.signalstats.YAVG", "-of", "json"}));
  std::vector<std::pair<double, double>> lumas;
  for (const auto& frame : frames.value("frames", nlohmann::ordered_json::array())) {
    const std::string luma = frame["tags"].value("lavfi.signalstats.YAVG", "0");
    lumas.emplace_back(std::strtod(frame.value("pts_time", "0").c_str(), nullptr),
                       std::strtod(luma.c_str(), nullptr));
  }
  return lumas;
}

std::vector<double> flash_times(const std::string& file) {
  std::vector<double> times;
  bool was_white = false;
  for (const auto& [time, luma] : frame_lumas(file)) {
    // 128 is the middle of the 8-bit luma range; only a rise from dark to white counts, so luma
    // 16, 235, 235, 16, 235 at 0, 0.04, 0.08, 0.12, 0.16 s gives flashes at 0.04 and 0.16 s.
    const bool white = luma > 128;
    if (white && !was_white) times.push_back(time);
    was_white = white;
  }
  return times;
}

std::vector<double> beep_times(const std::string& file) {
  constexpr int kRate = 48000;
  // The sound is decoded to mono 16-bit little-endian PCM at 48 kHz; with first_pts=0 and async,
  // aresample fills leading time and gaps with silence, so a sample's index divided by the rate is
  // its time.
  const std::string pcm =
      run_tool("/usr/bin/ffmpeg", {"-v", "error", "-i", file, "-af",
                                   "aresample=async=1:min_hard_comp=0.001:first_pts=0", "-ac", "1",
                                   "-ar", std::to_string(kRate), "-f", "s16le", "-"});
  std::vector<double> times;
  // Starting at a full second of quiet lets a beep in the very first sample count.
  long quiet = kRate;
  for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
    // Rebuilds each little-endian 16-bit sample from its two bytes.
    const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(pcm[i]) |
                                                  static_cast<unsigned char>(pcm[i + 1]) << 8);
    if (std::abs(sample) > 3000) {
      // A sample above 3000 in magnitude starts a beep only after kRate / 10 = 4800 quiet samples,
      // a tenth of a second; a loud sample at index 96000 after such quiet gives 2.0 s.
      if (quiet >= kRate / 10) times.push_back(static_cast<double>(i / 2) / kRate);
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return times;
}

std::string run_tool(const std::string& program, const std::vector<std::string>& args,
                     bool want_stderr) {
  auto ran = rw::platform::run_process(program, args);
  // EXPECT rather than ASSERT lets the test go on; a failed start gives an empty string, while a
  // non-zero exit still returns what the tool wrote.
  EXPECT_TRUE(ran && ran->exit_code == 0) << (ran ? ran->stderr_bytes : ran.error());
  if (!ran) return {};
  return want_stderr ? ran->stderr_bytes : ran->stdout_bytes;
}

void run_system_ffmpeg(std::vector<std::string> args) {
  // "-y" lets a clip be written over one already there, and "-v error" keeps only errors in stderr
  // for the failure message.
  args.insert(args.begin(), {"-v", "error", "-y"});
  auto ran = rw::platform::run_process("/usr/bin/ffmpeg", args);
  ASSERT_TRUE(ran && ran->exit_code == 0) << (ran ? ran->stderr_bytes : ran.error());
}
