/*
 * Gives each task its own detached thread while fewer than the limit are running, and otherwise
 * queues it; a thread that finishes a task takes the next queued one before it exits. One mutex
 * guards the queue, the thread count and the shutdown flag.
 */
#include "platform/task_runtime.hpp"

#include <thread>

namespace rw::platform {

TaskRuntime& TaskRuntime::instance() {
  // Never destroyed: detached task threads may still use it while the process exits.
  static auto* runtime = new TaskRuntime();
  return *runtime;
}

void TaskRuntime::spawn(Task task) {
  {
    std::lock_guard lock(mutex_);
    if (!shutting_down_) {
      if (running_threads_ >= max_threads_) {
        queue_.push_back(std::move(task));
        return;
      }
      ++running_threads_;
      std::thread(&TaskRuntime::work, this, std::move(task)).detach();
      return;
    }
  }
  // Reached only once the runtime is shut down; cancel runs outside the lock.
  task.cancel();
}

void TaskRuntime::work(Task first) {
  Task task = std::move(first);
  while (true) {
    task.run();
    std::lock_guard lock(mutex_);
    if (queue_.empty() || shutting_down_) {
      --running_threads_;
      return;
    }
    task = std::move(queue_.front());
    queue_.pop_front();
  }
}

void TaskRuntime::shut_down() {
  std::deque<Task> cancelled;
  {
    std::lock_guard lock(mutex_);
    shutting_down_ = true;
    cancelled.swap(queue_);
  }
  for (Task& task : cancelled) task.cancel();
}

}  // namespace rw::platform
