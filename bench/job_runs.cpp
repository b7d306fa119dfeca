// execute_ffmpeg's steps against FFmpeg started directly with the same arguments, and probe_video
// against ffprobe started directly, on a 5 s 1920x1080 clip. Runs are interleaved; each side's
// median of five is compared as a ratio. Then what learning a source's facts (fields, chapters,
// packet timing) costs against one output of it at page defaults, for a 10 s 1080p30 clip and a
// 10 s 1080i25 one. Last, the probe's first and second look at a two-hour recording whose header
// states no length, against ffprobe started directly.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "jobs/job_commands.hpp"
#include "jobs/probe_video.hpp"
#include "jobs/source_file_facts.hpp"
#include "log/init_log.hpp"
#include "platform/app_paths.hpp"
#include "platform/run_process.hpp"
#include "request/read_request.hpp"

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

struct Timing {
  double wall = 0;
  double cpu = 0;  // of the children, user and system
};

double children_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Timing time_of(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  double cpu_start = children_cpu_seconds();
  work();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          children_cpu_seconds() - cpu_start};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Times `ours` and `reference` in turn, kRounds times, each time `repeats` calls in a row, and
// prints the medians and their ratios.
// The children's processor time is shown beside the wall time, since a busy machine makes the
// wall time jitter.
void compare(const char* title, int repeats, const std::function<void()>& ours,
             const std::function<void()>& reference) {
  auto repeated = [repeats](const std::function<void()>& work) {
    return [&work, repeats] {
      for (int call = 0; call < repeats; ++call) work();
    };
  };
  std::vector<double> our_wall, our_cpu, reference_wall, reference_cpu;
  for (int round = 0; round < kRounds; ++round) {
    Timing our_time = time_of(repeated(ours));
    Timing reference_time = time_of(repeated(reference));
    std::printf("%s round %d: %.4f s (cpu %.4f s) against %.4f s (cpu %.4f s)\n", title, round + 1,
                our_time.wall, our_time.cpu, reference_time.wall, reference_time.cpu);
    std::fflush(stdout);
    our_wall.push_back(our_time.wall);
    our_cpu.push_back(our_time.cpu);
    reference_wall.push_back(reference_time.wall);
    reference_cpu.push_back(reference_time.cpu);
  }
  std::printf("%s: median %.4f s against %.4f s direct, ratio %.3f (processor time ratio %.3f)\n",
              title, median(our_wall), median(reference_wall),
              median(our_wall) / median(reference_wall), median(our_cpu) / median(reference_cpu));
  std::fflush(stdout);
}

void fail(const std::string& what) {
  std::fprintf(stderr, "bench_job_runs: %s\n", what.c_str());
  std::exit(1);
}

// The median wall time of learning the facts of `clip` anew (its last change moved each time,
// so that nothing is remembered) against that of one output of it, built and run as a job.
void facts_against_output(const char* title, const std::string& clip,
                           const rw::jobs::WorkDirSource& work_dir, const std::string& output) {
  const Json video = rw::jobs::video_info_to_json(rw::jobs::probe_video(clip, "clip"));
  const Json request = {{"video", video}, {"outputPath", output}, {"options", Json::object()}};
  auto read = rw::request::read_prepare_ffmpeg_request(request);
  if (!read) fail(read.error());
  const std::string program = rw::jobs::ffmpeg_program_path(*work_dir());
  std::vector<double> learning, outputs;
  for (int round = 0; round < kRounds; ++round) {
    fs::last_write_time(clip, fs::last_write_time(clip) + std::chrono::seconds(1));
    learning.push_back(time_of([&] {
                         if (!rw::jobs::learn_source_file(read->video, program).frames) {
                           fail("cannot read the frames of " + clip);
                         }
                       }).wall);
    outputs.push_back(time_of([&] {
                        auto result = rw::jobs::execute_ffmpeg(request, work_dir);
                        if (!result || result->code != 0) fail("execute_ffmpeg failed");
                        fs::remove(output);
                      }).wall);
  }
  std::printf(
      "%s: learning its fields, chapters and timing %.4f s, one output %.4f s: %.2f %% of an "
      "output\n",
      title, median(learning), median(outputs), 100 * median(learning) / median(outputs));
  std::fflush(stdout);
}

std::vector<std::string> probe_args(const std::string& file) {
  return {"-v", "quiet", "-print_format", "json", "-show_format", "-show_streams", file};
}

// Two hours written live, as a capture tool writes Matroska into a pipe: nothing states its
// length. Twelve copies of a 10-minute clip joined, which is quicker to make than one long run;
// without their metadata, from which the muxer would state the first part's length.
std::string make_long_recording(const fs::path& root) {
  const std::string part = (root / "part.mkv").string();
  auto made = rw::platform::run_process(
      "/usr/bin/ffmpeg",
      {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x36:rate=25:duration=600", "-f", "lavfi",
       "-i", "sine=duration=600", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac",
       "-shortest", part});
  if (!made || made->exit_code != 0) fail("cannot make the 10-minute part");
  const fs::path list = root / "parts.txt";
  std::ofstream parts(list);
  for (int copy = 0; copy < 12; ++copy) parts << "file '" << part << "'\n";
  parts.close();
  auto joined = rw::platform::run_process(
      "/usr/bin/ffmpeg", {"-v", "error", "-f", "concat", "-safe", "0", "-i", list.string(),
                          "-map_metadata", "-1", "-c", "copy", "-f", "matroska", "pipe:1"});
  if (!joined || joined->exit_code != 0) fail("cannot join the parts");
  const std::string recording = (root / "recording.mkv").string();
  std::ofstream(recording, std::ios::binary) << joined->stdout_bytes;
  return recording;
}

// The first look lists every packet (its last change is moved each round, so that nothing is
// kept); the second answers with the length the first kept.
void long_recording_looks(const std::string& recording) {
  std::vector<double> first, second, direct;
  std::string length;
  const auto look = [&] {
    const auto info = rw::jobs::probe_video(recording, "recording.mkv");
    if (!info.format || !info.format->contains("duration")) fail("no length found");
    length = (*info.format)["duration"].get<std::string>();
  };
  for (int round = 0; round < kRounds; ++round) {
    fs::last_write_time(recording, fs::last_write_time(recording) + std::chrono::seconds(1));
    first.push_back(time_of(look).wall);
    second.push_back(time_of(look).wall);
    direct.push_back(time_of([&] {
                       if (!run_directly("/usr/bin/ffprobe", probe_args(recording))) {
                         fail("ffprobe failed");
                       }
                     }).wall);
  }
  std::printf(
      "2-hour recording without a stated length (%s s): first look %.3f s, second look %.3f s,"
      " ffprobe directly %.3f s; first / second %.1f, second / ffprobe %.2f\n",
      length.c_str(), median(first), median(second), median(direct), median(first) / median(second),
      median(second) / median(direct));
  std::fflush(stdout);
}

constexpr std::string_view kBenchIdentifier = "com.corvantis.reel-wright";

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("rw-bench-jobs-" + std::to_string(getpid()));
  fs::create_directories(root);
  setenv("XDG_DATA_HOME", root.c_str(), 1);
  const rw::jobs::WorkDirSource work_dir_source = [] {
    return rw::platform::work_dir(kBenchIdentifier);
  };
  const std::string work_dir = *work_dir_source();
  fs::create_directories(fs::path(rw::jobs::ffmpeg_program_path(work_dir)).parent_path());
  fs::create_symlink("/usr/bin/ffmpeg", rw::jobs::ffmpeg_program_path(work_dir));
  if (auto started = rw::log::init_log(work_dir); !started) fail(started.error());

  const std::string clip = (root / "clip.mp4").string();
  auto made = rw::platform::run_process(
      "/usr/bin/ffmpeg",
      {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=5", "-f",
       "lavfi", "-i", "sine=duration=5", "-c:v", "libx264", "-preset", "veryfast", "-shortest",
       clip});
  if (!made || made->exit_code != 0) fail("cannot make the clip");

  // One probe is short enough for scheduling jitter to swamp it; ten in a row are not.
  compare(
      "probe_video (10 calls)", 10, [&] { rw::jobs::probe_video(clip, "clip.mp4"); },
      [&] {
        if (!run_directly("/usr/bin/ffprobe", probe_args(clip))) fail("ffprobe failed");
      });

  Json request = {{"video", rw::jobs::video_info_to_json(rw::jobs::probe_video(clip, "clip.mp4"))},
                  {"outputPath", (root / "ours.mp4").string()},
                  {"options", Json::object()}};
  // Each call draws new filter values, and those change how much the encoder has to do, so each
  // round builds one list and runs exactly that list both ways. Building it is part of ours.
  std::vector<std::string> args;
  compare(
      "execute_ffmpeg", 1,
      [&] {
        auto built = rw::jobs::prepare_ffmpeg_args(request, work_dir_source);
        if (!built) fail(built.error());
        args = *built;
        auto result = rw::jobs::execute_ffmpeg_args(args, work_dir_source);
        if (!result || result->code != 0) fail("execute_ffmpeg failed");
      },
      [&] {
        std::vector<std::string> direct_args = args;
        direct_args.back() = (root / "direct.mp4").string();
        if (!run_directly("/usr/bin/ffmpeg", direct_args)) fail("ffmpeg failed");
      });

  const std::string progressive = (root / "1080p30.mp4").string();
  const std::string interlaced = (root / "1080i25.mkv").string();
  const std::vector<std::vector<std::string>> sources = {
      {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=10", "-f", "lavfi", "-i",
       "sine=duration=10", "-c:v", "libx264", "-preset", "veryfast", "-shortest", progressive},
      {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=50:duration=10,tinterlace=4", "-f",
       "lavfi", "-i", "sine=duration=10", "-c:v", "libx264", "-preset", "veryfast", "-flags",
       "+ildct+ilme", "-shortest", interlaced}};
  for (std::vector<std::string> source : sources) {
    source.insert(source.begin(), {"-v", "error"});
    auto clip_made = rw::platform::run_process("/usr/bin/ffmpeg", source);
    if (!clip_made || clip_made->exit_code != 0) fail("cannot make " + source.back());
  }
  const std::string output = (root / "fields.mp4").string();
  facts_against_output("1080p30, 10 s", progressive, work_dir_source, output);
  facts_against_output("1080i25 flagged in its frames, 10 s", interlaced, work_dir_source, output);
  long_recording_looks(make_long_recording(root));

  fs::remove_all(root);
  return 0;
}
