#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace rw::platform {

// The one way the host runs work off the main thread. Every task blocks a thread for its whole
// run (it waits for FFmpeg, ffprobe, a download, the vendor's service or a media player's
// connection), so a small fixed pool would make work wait behind one another: instead a thread
// is started per task, up to a limit at once; only beyond it do tasks queue, first come first
// served. The limit is far above what the page has in flight (a reloaded page may still hold a
// hundred calls of the page before it). Work that lasts as long as a connection runs in a runtime
// of its own, so that it can never hold up the command tasks.
class TaskRuntime {
 public:
  static constexpr std::size_t kMaxThreads = 256;

  explicit TaskRuntime(std::size_t max_threads = kMaxThreads) : max_threads_(max_threads) {}

  struct Task {
    std::function<void()> run;
    // Called instead of `run` when the task will never run (the program is shutting down).
    std::function<void()> cancel;
  };

  // The runtime of the commands and page services; it lives until the process ends.
  static TaskRuntime& instance();

  void spawn(Task task);
  // Refuses new tasks and cancels the queued ones; running tasks finish on their own.
  void shut_down();

 private:
  void work(Task first);

  const std::size_t max_threads_;
  std::mutex mutex_;
  std::deque<Task> queue_;
  std::size_t running_threads_ = 0;
  bool shutting_down_ = false;
};

}  // namespace rw::platform
