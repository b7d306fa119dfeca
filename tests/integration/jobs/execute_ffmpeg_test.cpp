/*
 * Integration tests for execute_ffmpeg_args and kill_process on the JobsTest fixture: a missing
 * binary, a missing work directory, a binary path that cannot be executed, an FFmpeg run that
 * fails, a fake FFmpeg's raw output, and killing by name. Each test checks the returned value and
 * the exact log records that new_log_records hands back, so the wording and order of log lines are
 * part of what is tested. OutsideFfmpeg runs a second FFmpeg outside the host to show that
 * kill_process leaves it alone.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <future>

#include "jobs/job_commands.hpp"
#include "jobs_fixture.hpp"
#include "platform/app_paths.hpp"

extern char** environ;

namespace {

using rw::jobs::execute_ffmpeg_args;
using rw::jobs::kill_process;
using Records = std::vector<std::string>;

class ExecuteFfmpeg : public JobsTest {};

TEST_F(ExecuteFfmpeg, WorkDirectoryRuleFindsTheTestFolder) {
  EXPECT_EQ(kWorkDir(), test_work_dir().string());
}

TEST_F(ExecuteFfmpeg, MissingFfmpegIsAnErrorAndStartsNothing) {
  // No FFmpeg is installed here, so the only record is the error; the absence of INFO lines shows
  // that no launch was tried.
  auto result = execute_ffmpeg_args({"-version"}, kWorkDir);
  const std::string expected = "FFmpeg binary not found at: " + test_ffmpeg_path().string();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), expected);
  EXPECT_EQ(new_log_records(), Records{"ERROR " + expected});
}

TEST_F(ExecuteFfmpeg, NoWorkDirectoryIsAnError) {
  // The callback's own error text is not passed on, and nothing is logged.
  auto result = execute_ffmpeg_args(
      {"-version"}, [] { return std::expected<std::string, std::string>(std::unexpect, "none"); });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Failed to get app data directory");
  EXPECT_EQ(new_log_records(), Records{});
}

// A folder of that name passes the existence test but cannot be started.
TEST_F(ExecuteFfmpeg, FfmpegThatCannotStartIsAnError) {
  // Spawning a directory fails with EACCES, whose text is "Permission denied".
  std::filesystem::create_directories(test_ffmpeg_path());
  auto result = execute_ffmpeg_args({"-i", "a b"}, kWorkDir);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Failed to execute FFmpeg: Permission denied");
  EXPECT_EQ(new_log_records(),
            (Records{"INFO FFmpeg binary path: " + test_ffmpeg_path().string(),
                     R"(INFO FFmpeg arguments: ["-i", "a b"])", "INFO Executing FFmpeg command...",
                     "ERROR Failed to execute FFmpeg: Permission denied"}));
}

TEST_F(ExecuteFfmpeg, FailingRunIsAnOrdinaryResult) {
  install_ffmpeg();
  // FFmpeg starts but exits non-zero; that comes back as a value with its code, not as an error,
  // and both its stderr and its empty stdout are logged.
  const std::string missing = (scratch() / "no such source.mp4").string();
  const std::string output = (scratch() / "out.mp4").string();
  auto result = execute_ffmpeg_args({"-i", missing, output}, kWorkDir);
  ASSERT_TRUE(result) << result.error();
  EXPECT_NE(result->code, 0);
  EXPECT_NE(result->stderr_text.find(missing), std::string::npos) << result->stderr_text;
  const Records expected = {
      "INFO FFmpeg binary path: " + test_ffmpeg_path().string(),
      "INFO FFmpeg arguments: [\"-i\", \"" + missing + "\", \"" + output + "\"]",
      "INFO Executing FFmpeg command...",
      "ERROR FFmpeg execution failed with exit code: " + std::to_string(result->code),
      "ERROR FFmpeg stderr: " + result->stderr_text,
      "ERROR FFmpeg stdout: ",
  };
  EXPECT_EQ(new_log_records(), expected);
}

TEST_F(ExecuteFfmpeg, OutputIsDecodedLenientlyAndKeptWhole) {
  // The fake writes byte 0377, which is not valid UTF-8, plus trailing spaces on stdout and a CR
  // LF on stderr.
  install_fake_ffmpeg("printf 'frame \\377\\n  '; printf 'stats\\r\\n' >&2\n");
  auto result = execute_ffmpeg_args({}, kWorkDir);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->code, 0);
  // The invalid byte becomes U+FFFD (EF BF BD), and the trailing whitespace is not trimmed.
  EXPECT_EQ(result->stdout_text, "frame \xEF\xBF\xBD\n  ");
  EXPECT_EQ(result->stderr_text, "stats\r\n");
  EXPECT_EQ(new_log_records(),
            (Records{"INFO FFmpeg binary path: " + test_ffmpeg_path().string(),
                     "INFO FFmpeg arguments: []", "INFO Executing FFmpeg command...",
                     "INFO FFmpeg execution completed successfully"}));
}

// An FFmpeg started outside the host, which must survive kill_process.
class OutsideFfmpeg {
 public:
  // posix_spawn does no PATH search, so program must be a path; on failure pid_ stays 0, and then
  // running and the destructor do nothing.
  explicit OutsideFfmpeg(const std::string& program) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {program, "-f",   "lavfi", "-i", "testsrc=duration=60",
                                     "-f",    "null", "-"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~OutsideFfmpeg() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // WNOHANG returns 0 while the child still runs; once it has exited, this call reaps it and the
  // result is false.
  bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = 0;
};

TEST_F(ExecuteFfmpeg, KillEndsOnlyTheHostsOwnFfmpeg) {
  install_ffmpeg();
  OutsideFfmpeg outside(test_ffmpeg_path().string());
  ASSERT_TRUE(outside.running());
  auto run = std::async(std::launch::async, [] {
    return execute_ffmpeg_args(
        {"-f", "lavfi", "-i", "testsrc=duration=60:size=320x240", "-f", "null", "-"}, kWorkDir);
  });
  // Before the run has started its FFmpeg there is nothing to kill; repeat until it ends.
  while (run.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
    auto killed = kill_process("ffmpeg");
    ASSERT_TRUE(killed) << killed.error();
  }
  auto result = run.get();
  ASSERT_TRUE(result) << result.error();
  // 137 is 128 plus 9, the number of SIGKILL.
  EXPECT_EQ(result->code, 137);
  EXPECT_TRUE(outside.running());
  Records records = new_log_records();
  // Searched for rather than compared whole, since the number of kill records depends on how many
  // times the loop ran.
  EXPECT_NE(std::find(records.begin(), records.end(), "INFO kill process:ffmpeg success"),
            records.end());
  EXPECT_NE(std::find(records.begin(), records.end(),
                      "ERROR FFmpeg execution failed with exit code: 137"),
            records.end());
}

TEST_F(ExecuteFfmpeg, KillWithNothingRunningSucceeds) {
  // A name that matches no process still counts as success.
  ASSERT_TRUE(kill_process("nothing-of-that-name"));
  EXPECT_EQ(new_log_records(), Records{"INFO kill process:nothing-of-that-name success"});
}

}  // namespace
