#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/job_commands.hpp"
#include "jobs/probe_video.hpp"
#include "platform/app_paths.hpp"

inline constexpr std::string_view kTestIdentifier = "com.corvantis.reel-wright";

// The work directory under this run's temporary XDG_DATA_HOME; the log is started in it once.
std::filesystem::path test_work_dir();
// What the shell hands the job commands: the work directory derived again from the system.
inline const rw::jobs::WorkDirSource kWorkDir = [] {
  return rw::platform::work_dir(kTestIdentifier);
};
inline std::filesystem::path test_ffmpeg_path() {
  return test_work_dir() / "ffmpeg" / "bin" / "ffmpeg";
}

// Runs the system's FFmpeg directly and expects it to succeed.
void run_system_ffmpeg(std::vector<std::string> args);
// Runs a measuring tool and expects it to succeed; its standard output, or its standard error.
std::string run_tool(const std::string& program, const std::vector<std::string>& args,
                     bool want_stderr = false);

// The first video or audio stream of a probe's record, or an empty object.
nlohmann::ordered_json first_video_stream(const rw::jobs::VideoInfo& info);
nlohmann::ordered_json first_audio_stream(const rw::jobs::VideoInfo& info);
// The "duration" text of a probe's format or stream object in seconds, 0 when there is none.
double duration_seconds(const nlohmann::ordered_json& record);
// The container's duration in seconds, 0 when the probe gave none.
double format_duration(const rw::jobs::VideoInfo& info);

// What the picture and sound of a made file show, for the timing of a job's output.
// The time and mean luma of each frame of the first video stream.
std::vector<std::pair<double, double>> frame_lumas(const std::string& file);
// The times of the flashes: a white frame after a dark one.
std::vector<double> flash_times(const std::string& file);
// The times the beeps start: a loud sample after a tenth of a second of silence. The sound is
// read on the file's clock: silence stands before its own start and in every hole in it.
std::vector<double> beep_times(const std::string& file);

// Each test starts without FFmpeg in the work directory, without its tmp and with an empty scratch
// folder.
class JobsTest : public ::testing::Test {
 protected:
  void SetUp() override;

  static std::filesystem::path scratch() { return test_work_dir() / "scratch"; }
  // The work directory's tmp, and the names in it (none where it is missing).
  static std::filesystem::path work_tmp() { return test_work_dir() / "tmp"; }
  static std::vector<std::string> work_tmp_files();
  // Puts the system's FFmpeg where the host looks for it.
  static void install_ffmpeg();
  // Puts a shell script there instead.
  static void install_fake_ffmpeg(const std::string& script);

  // A job on `source` as the page sends it (the probe's record as the video), writing
  // page_job_output().
  static nlohmann::ordered_json page_job_request(const std::string& source,
                                                 const nlohmann::ordered_json& options,
                                                 bool is_preview = false);
  // Runs page_job_request() as a batch output, in place of any earlier output, and returns the
  // probe of the output. A job still running after `limit` is stopped and fails the test.
  rw::jobs::VideoInfo run_page_job(const std::string& source, const nlohmann::ordered_json& options,
                                   std::chrono::seconds limit = std::chrono::seconds(120));
  static std::string page_job_output() { return (scratch() / "out.mp4").string(); }

  // The records logged since the test began, each as "LEVEL message".
  std::vector<std::string> new_log_records() const;

 private:
  std::size_t log_offset_ = 0;
};

// Jobs on real clips that a suite makes once, in a folder of its own, with the system's FFmpeg
// where the host runs it.
class ClipJobsTest : public JobsTest {
 protected:
  // A suite's SetUpTestSuite calls this before it makes its clips.
  static void make_clip_folder(const std::string& suite);
  static void TearDownTestSuite();
  static std::string clip(const std::string& name);
  // Encodes the lavfi source `source` with `encoding` into the suite's clip `name`.
  static void make_clip(const std::string& source, const std::vector<std::string>& encoding,
                        const std::string& name);
  // The concat options that put the suite's clip `name` beside ("horizontal") or below the source.
  static nlohmann::ordered_json stack(const std::string& name, const std::string& mode);

  void SetUp() override;

 private:
  static std::filesystem::path clips_;
};
