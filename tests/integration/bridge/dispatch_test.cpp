/*
 * Drives the command dispatcher end to end through `send`, which hands each command to
 * `dispatch_command_entry` with a fresh CallRecord and a Recorder whose work directory is a
 * per-process temp folder. The fixture makes that folder in SetUp and removes it in TearDown, and
 * `call` blocks until the first answer arrives. The tests pin the exact error text for bad command
 * names and bad argument types, and check that some command bodies are reached. They also check
 * that asynchronous commands run side by side while synchronous ones answer at once, and that
 * every call gets exactly one answer under load. One test exercises TaskRuntime's shutdown
 * directly, without the bridge.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/json_value.hpp"
#include "platform/task_runtime.hpp"
#include "recorder.hpp"

namespace fs = std::filesystem;
using rw::bridge::Json;
using namespace rw::bridge::testing;

namespace {

class Bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named by process id, so test processes running side by side never share it.
    // Anything left over from an earlier run with the same pid is wiped by the next line.
    dir_ = fs::temp_directory_path() / ("rw-bridge-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The Recorder reports this folder as the application's work directory, which the
    // execute_ffmpeg test relies on for its expected path.
    app_ = std::make_shared<Recorder>(dir_.string());
  }
  void TearDown() override { fs::remove_all(dir_); }

  Answer call(const std::string& command, Json args) {
    // Waits up to CallRecord::wait's default of 60 s. A missing answer records a failure and
    // yields a default Answer (ok false, empty error), so the checks that follow still run.
    auto answer = send(app_, command, std::move(args))->wait();
    EXPECT_TRUE(answer.has_value()) << command << " was never answered";
    return answer.value_or(Answer{});
  }

  // Puts an executable `ffprobe` script first on PATH.
  void fake_ffprobe(const std::string& body) {
    const fs::path bin = dir_ / "bin";
    fs::create_directories(bin);
    // The temporary stream is flushed and closed at the end of this statement, before the mode
    // change and before any process runs the script.
    std::ofstream(bin / "ffprobe") << "#!/bin/sh\n" << body << "\n";
    // owner_all replaces the mode with read, write and execute for the owner only, which is enough
    // for a child started as the same user.
    fs::permissions(bin / "ffprobe", fs::perms::owner_all);
    ::setenv("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str(), 1);
  }

  fs::path dir_;
  std::shared_ptr<Recorder> app_;
};

TEST_F(Bridge, ErrorAnswersBeforeAnyBodyRuns) {
  struct Case {
    std::string command;
    Json args;
    std::string error;
  };
  // Each case must fail with exactly this text. The empty name and the name with a trailing space
  // show that names are matched as given, not trimmed or case-folded. The type errors name each
  // JSON kind in turn: integer, null, boolean, sequence, map and floating point.
  const Case cases[] = {
      {"Open_dir", {{"path", "/"}}, "command Open_dir not found"},
      {"", Json::object(), "command  not found"},
      {"open_dir ", {{"path", "/"}}, "command open_dir  not found"},
      {"unzip_file",
       {{"zipPath", "/does/not/exist.zip"}},
       "invalid args `destDir` for command `unzip_file`: command unzip_file missing required key "
       "destDir"},
      {"probe_video",
       {{"filePath", 5}, {"fileName", "a.mp4"}},
       "invalid args `filePath` for command `probe_video`: invalid type: integer `5`, expected a "
       "string"},
      {"open_dir",
       {{"path", nullptr}},
       "invalid args `path` for command `open_dir`: invalid type: null, expected a string"},
      {"check_file_exists",
       {{"path", true}},
       "invalid args `path` for command `check_file_exists`: invalid type: boolean `true`, "
       "expected a string"},
      {"read_directory",
       {{"path", Json::array({1})}},
       "invalid args `path` for command `read_directory`: invalid type: sequence, expected a "
       "string"},
      {"kill_process",
       {{"name", Json::object()}},
       "invalid args `name` for command `kill_process`: invalid type: map, expected a string"},
      {"check_file_exists",
       {{"path", 1.5}},
       "invalid args `path` for command `check_file_exists`: invalid type: floating point `1.5`, "
       "expected a string"},
      {"download_file",
       {{"url", "http://127.0.0.1:9/x"}},
       "invalid args `path` for command `download_file`: command download_file missing required "
       "key path"},
      {"execute_ffmpeg", Json::object(),
       "invalid args `requestData` for command `execute_ffmpeg`: command execute_ffmpeg missing "
       "required key requestData"},
      {"prepare_ffmpeg_args", Json::array(),
       "invalid args `requestData` for command `prepare_ffmpeg_args`: command prepare_ffmpeg_args "
       "missing required key requestData"},
  };
  for (const Case& c : cases) {
    const Answer answer = call(c.command, c.args);
    EXPECT_FALSE(answer.ok) << c.command;
    EXPECT_EQ(answer.error, c.error);
  }
}

// A null requestData passes argument checking, so the error must come from the command body rather
// than from the "invalid args" path used in the previous test.
TEST_F(Bridge, NullRequestDataReachesTheBody) {
  for (const char* command : {"prepare_ffmpeg_args", "execute_ffmpeg"}) {
    const Answer answer = call(command, {{"requestData", nullptr}});
    EXPECT_FALSE(answer.ok);
    EXPECT_FALSE(answer.error.empty());
    EXPECT_EQ(answer.error.find("invalid args"), std::string::npos) << answer.error;
  }
}

// The extra `unused` key must be ignored. SetUp starts with an empty folder, so the listing
// afterwards holds only the file written here.
TEST_F(Bridge, SynchronousAnswersAndExtraKeys) {
  std::ofstream(dir_ / "present.txt") << "x";
  Answer answer =
      call("check_file_exists", {{"path", (dir_ / "present.txt").string()}, {"unused", {1, 2}}});
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value, Json(true));

  answer = call("read_directory", {{"path", dir_.string()}});
  ASSERT_TRUE(answer.ok) << answer.error;
  ASSERT_EQ(answer.value.size(), 1u);
  // Each directory entry is an object that carries at least a `name`.
  EXPECT_EQ(answer.value[0]["name"], "present.txt");
}

TEST_F(Bridge, AsynchronousCallsRunSideBySide) {
  // Each fake ffprobe waits until two of them are running: a serialised bridge never finishes.
  const fs::path marks = dir_ / "marks";
  fs::create_directories(marks);
  // Each script drops a mark named by its shell pid ($$). It then polls every 0.05 s, up to 400
  // times (about 20 s), until two marks exist. If two marks never appear it exits with status 3;
  // otherwise it prints an empty probe result.
  fake_ffprobe("touch '" + marks.string() +
               "/'$$\n"
               "i=0; while [ $(ls '" +
               marks.string() +
               "' | wc -l) -lt 2 ] && [ $i -lt 400 ]; do "
               "sleep 0.05; i=$((i+1)); done\n"
               "[ $(ls '" +
               marks.string() +
               "' | wc -l) -ge 2 ] || exit 3\n"
               "echo '{\"streams\":[],\"format\":{}}'");
  auto first = send(app_, "probe_video", {{"filePath", "/a.mp4"}, {"fileName", "a.mp4"}});
  auto second = send(app_, "probe_video", {{"filePath", "/b.mp4"}, {"fileName", "b.mp4"}});

  // A synchronous call is answered while both tasks are still running.
  auto check = send(app_, "check_file_exists", {{"path", "/"}});
  // The synchronous command is answered before send returns, so one answer already exists without
  // any wait.
  EXPECT_EQ(check->answer_count(), 1u);
  // Zero here relies on both probes still waiting for each other's mark when the check is made.
  EXPECT_EQ(first->answer_count() + second->answer_count(), 0u);

  for (const auto& call : {first, second}) {
    auto answer = call->wait();
    ASSERT_TRUE(answer && answer->ok);
    // The fake probe's empty stream list is expected to yield `corrupted` false.
    EXPECT_EQ(answer->value["corrupted"], false) << answer->value.dump();
  }
}

// The 300 calls cycle through four kinds: an integer filePath (rejected at argument checking), a
// null requestData (reaches the body), a synchronous existence check, and an unknown command. For
// example, i = 157 gives 157 % 4 = 1, a prepare call.
TEST_F(Bridge, EveryCallIsAnsweredExactlyOnceUnderLoad) {
  std::vector<std::shared_ptr<CallRecord>> calls;
  for (int i = 0; i < 300; ++i) {
    switch (i % 4) {
      case 0:
        calls.push_back(send(app_, "probe_video", {{"filePath", i}, {"fileName", "x"}}));
        break;
      case 1:
        calls.push_back(send(app_, "prepare_ffmpeg_args", {{"requestData", nullptr}}));
        break;
      case 2:
        calls.push_back(send(app_, "check_file_exists", {{"path", dir_.string()}}));
        break;
      default:
        calls.push_back(send(app_, "no_such_command", Json::object()));
    }
  }
  for (const auto& call : calls) ASSERT_TRUE(call->wait().has_value());
  // wait returns on the first answer only, so this pause gives any late second answer time to land
  // before the counts are read.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (const auto& call : calls) EXPECT_EQ(call->answer_count(), 1u);
}

// Every started task blocks on `gate`, so kMaxThreads tasks start and the remaining 5 stay queued.
// The test expects shut_down to cancel those 5 and the spawn after it to be cancelled as well,
// making 6. Once the gate opens, only the started tasks count as run.
TEST(TaskRuntime, ShutdownCancelsQueuedTasksAndRefusesNewOnes) {
  // Leaked: its detached threads may still touch it after the test's last check.
  auto& runtime = *new rw::platform::TaskRuntime();
  std::mutex gate;
  // This thread holds the gate, so every started task blocks on its first line until hold.unlock.
  std::unique_lock hold(gate);
  std::atomic<int> ran{0};
  std::atomic<int> cancelled{0};
  const std::size_t total = rw::platform::TaskRuntime::kMaxThreads + 5;
  for (std::size_t i = 0; i < total; ++i) {
    runtime.spawn({[&] {
                     std::lock_guard wait(gate);
                     ++ran;
                   },
                   [&] { ++cancelled; }});
  }
  runtime.shut_down();
  runtime.spawn({[&] { ++ran; }, [&] { ++cancelled; }});
  hold.unlock();
  // Polls for up to 200 × 10 ms = 2 s while the released tasks finish.
  for (int i = 0; i < 200 && ran < static_cast<int>(rw::platform::TaskRuntime::kMaxThreads); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ran.load(), static_cast<int>(rw::platform::TaskRuntime::kMaxThreads));
  EXPECT_EQ(cancelled.load(), 6);
}

}  // namespace

namespace {

TEST_F(Bridge, DownloadBodyIsReachedAndItsErrorPassesUnchanged) {
  // Nothing listens on port 1: the body's own connect error comes back as it is.
  const Answer answer = call(
      "download_file", {{"url", "http://127.0.0.1:1/x.zip"}, {"path", (dir_ / "x.zip").string()}});
  EXPECT_FALSE(answer.ok);
  // Seeing the URL inside the error shows the message came from the download body itself.
  EXPECT_NE(answer.error.find("http://127.0.0.1:1/x.zip"), std::string::npos) << answer.error;
  EXPECT_EQ(answer.error.find("invalid args"), std::string::npos);
}

}  // namespace

namespace {

// 100000 nested arrays must parse, and the command must still answer, with a failure, instead of
// never answering.
TEST_F(Bridge, DeeplyNestedRequestIsAnsweredWithAnError) {
  const std::size_t depth = 100000;
  auto args = rw::platform::parse_json_text("{\"requestData\":" + std::string(depth, '[') +
                                            std::string(depth, ']') + "}");
  ASSERT_TRUE(args.has_value()) << args.error();
  auto call = send(app_, "prepare_ffmpeg_args", std::move(*args));
  auto answer = call->wait();
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->ok);
}

}  // namespace

namespace {

// The smallest request the prepare tests use: one 320×240 video stream lasting 2 s, with no
// options set.
Json minimal_request() {
  return {{"video",
           {{"path", "/videos/a.mp4"},
            {"streams", {{{"codec_type", "video"}, {"coded_width", 320}, {"coded_height", 240}}}},
            {"format", {{"duration", "2.0"}}}}},
          {"isPreview", false},
          {"outputPath", "/out/a_1.mp4"},
          {"options", Json::object()}};
}

TEST_F(Bridge, PrepareAnswersTheArgumentList) {
  const Answer answer = call("prepare_ffmpeg_args", {{"requestData", minimal_request()}});
  ASSERT_TRUE(answer.ok) << answer.error;
  ASSERT_TRUE(answer.value.is_array());
  // The output path is the last element of the argument list.
  EXPECT_EQ(answer.value.back(), "/out/a_1.mp4");
  for (const Json& arg : answer.value) EXPECT_TRUE(arg.is_string());
}

TEST_F(Bridge, ExecuteLooksForFFmpegInTheApplicationsWorkDirectory) {
  const Answer answer = call("execute_ffmpeg", {{"requestData", minimal_request()}});
  EXPECT_FALSE(answer.ok);
  // The expected path is the Recorder's work directory (dir_) joined with ffmpeg/bin/ffmpeg.
  // Nothing is placed there, so the lookup fails.
  EXPECT_EQ(answer.error, "FFmpeg binary not found at: " + (dir_ / "ffmpeg/bin/ffmpeg").string());
}

}  // namespace
