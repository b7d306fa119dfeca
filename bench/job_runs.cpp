// execute_ffmpeg against FFmpeg started directly with the same arguments, and probe_video against
// ffprobe started directly, on a 5 s 1920x1080 clip. Runs are interleaved; each side's median of
// five is compared as a ratio.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "init_log.hpp"
#include "platform/app_paths.hpp"
#include "platform/run_process.hpp"
#include "video/job_commands.hpp"
#include "video/probe_video.hpp"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;
constexpr int kRounds = 5;

// The reference: the program run the plain way, its output going nowhere.
bool run_directly(const std::string& program, const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = 0;
  bool ok = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0 &&
            waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return ok;
}

double seconds_of(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Times `ours` and `reference` in turn, kRounds times, and prints the two medians and their ratio.
void compare(const char* title, const std::function<void()>& ours,
             const std::function<void()>& reference) {
  std::vector<double> our_times;
  std::vector<double> reference_times;
  for (int round = 0; round < kRounds; ++round) {
    our_times.push_back(seconds_of(ours));
    reference_times.push_back(seconds_of(reference));
  }
  double our_median = median(our_times);
  double reference_median = median(reference_times);
  std::printf("%s: %.4f s against %.4f s direct, ratio %.3f\n", title, our_median, reference_median,
              our_median / reference_median);
}

void fail(const std::string& what) {
  std::fprintf(stderr, "bench_job_runs: %s\n", what.c_str());
  std::exit(1);
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("rw-bench-jobs-" + std::to_string(getpid()));
  fs::create_directories(root);
  setenv("XDG_DATA_HOME", root.c_str(), 1);
  const std::string work_dir = *rw::platform::work_dir();
  fs::create_directories(fs::path(rw::video::ffmpeg_program_path(work_dir)).parent_path());
  fs::create_symlink("/usr/bin/ffmpeg", rw::video::ffmpeg_program_path(work_dir));
  if (auto started = rw::log::init_log(work_dir); !started) fail(started.error());

  const std::string clip = (root / "clip.mp4").string();
  auto made = rw::platform::run_process(
      "/usr/bin/ffmpeg",
      {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=5", "-f",
       "lavfi", "-i", "sine=duration=5", "-c:v", "libx264", "-preset", "veryfast", "-shortest",
       clip});
  if (!made || made->exit_code != 0) fail("cannot make the clip");

  const std::vector<std::string> probe_args = {
      "-v", "quiet", "-print_format", "json", "-show_format", "-show_streams", clip};
  compare(
      "probe_video", [&] { rw::video::probe::probe_video(clip, "clip.mp4"); },
      [&] {
        if (!run_directly("/usr/bin/ffprobe", probe_args)) fail("ffprobe failed");
      });

  Json request = {{"video", rw::video::probe::video_info_to_json(
                                rw::video::probe::probe_video(clip, "clip.mp4"))},
                  {"outputPath", (root / "ours.mp4").string()},
                  {"options", Json::object()}};
  auto args = rw::video::prepare_ffmpeg_args(request);
  if (!args) fail(args.error());
  // The same list, writing to a file of its own.
  std::vector<std::string> direct_args = *args;
  direct_args.back() = (root / "direct.mp4").string();
  compare(
      "execute_ffmpeg",
      [&] {
        auto result = rw::video::execute_ffmpeg(request, rw::platform::work_dir);
        if (!result || result->code != 0) fail("execute_ffmpeg failed");
      },
      [&] {
        if (!run_directly("/usr/bin/ffmpeg", direct_args)) fail("ffmpeg failed");
      });

  fs::remove_all(root);
  return 0;
}
