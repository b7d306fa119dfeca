#pragma once

// Helpers of the benchmarks: whole processes timed with their peak memory, so that each figure
// is a ratio against a reference tool measured in the same run.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rw::bench {

struct Run {
  double seconds = 0;
  long peak_rss_kib = 0;
};

inline Run wait_for(pid_t pid, std::chrono::steady_clock::time_point start) {
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("a run failed");
  return {elapsed.count(), usage.ru_maxrss};
}

// Runs a program by name with `args`, its output silenced. A forked child (not a spawned one,
// which would share this process's memory until exec) so that its peak memory is its own.
inline Run run_program(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return wait_for(pid, start);
}

// Runs `body` in a child process of its own, so that its peak memory is its own.
inline Run run_in_child(const std::function<bool()>& body) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body() ? 0 : 1);
  return wait_for(pid, start);
}

// The fastest of `rounds` runs of each contender, each run after `prepare`. Rounds take the
// contenders in turn, so that a busy moment of the machine does not favour one of them.
inline std::vector<Run> best_of(int rounds, const std::function<void()>& prepare,
                                const std::vector<std::function<Run()>>& contenders) {
  std::vector<Run> best(contenders.size(), Run{1e300, 0});
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < contenders.size(); ++i) {
      prepare();
      const Run one = contenders[i]();
      best[i].seconds = std::min(best[i].seconds, one.seconds);
      best[i].peak_rss_kib = std::max(best[i].peak_rss_kib, one.peak_rss_kib);
    }
  }
  return best;
}

inline std::filesystem::path scratch_dir(const char* stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / stem).string() + "_XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  return pattern;
}

inline void report(const char* name, const Run& ours, const char* reference_name,
                   const Run& reference) {
  std::printf("%-28s %8.3f s  %7ld KiB peak\n", name, ours.seconds, ours.peak_rss_kib);
  std::printf("%-28s %8.3f s  %7ld KiB peak\n", reference_name, reference.seconds,
              reference.peak_rss_kib);
  std::printf("ratio %s / %s: %.3f\n", name, reference_name, ours.seconds / reference.seconds);
}

}  // namespace rw::bench
