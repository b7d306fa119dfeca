#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace rw::bridge {

// Runs the asynchronous command tasks. Every task blocks a thread for its whole run (it waits
// for FFmpeg, ffprobe or a download), so a small fixed pool would make calls wait behind one
// another: instead a thread is started per task, up to kMaxThreads at once; only beyond that
// (far more than the page ever has in flight) do tasks queue, first come first served.
class TaskRuntime {
 public:
  static constexpr std::size_t kMaxThreads = 64;

  struct Task {
    std::function<void()> run;
    // Answers the call when the task will never run (the program is shutting down).
    std::function<void()> cancel;
  };

  // The runtime of the process; it lives until the process ends.
  static TaskRuntime& instance();

  void spawn(Task task);
  // Refuses new tasks and cancels the queued ones; running tasks finish on their own.
  void shut_down();

 private:
  void work(Task first);

  std::mutex mutex_;
  std::deque<Task> queue_;
  std::size_t running_threads_ = 0;
  bool shutting_down_ = false;
};

}  // namespace rw::bridge
