#pragma once

// A stand-in for the shell: records every answer and event, and lets a test wait for answers.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/application.hpp"
#include "bridge/dispatch_command.hpp"

namespace rw::bridge::testing {

struct Answer {
  bool ok = false;
  Json value;         // when ok
  std::string error;  // when not ok
};

class Recorder : public Application {
 public:
  explicit Recorder(std::string work_dir) : work_dir_(std::move(work_dir)) {}

  std::expected<std::string, std::string> work_dir() const override { return work_dir_; }
  void emit_to_all(std::string_view event, const Json& payload) override {
    std::lock_guard lock(mutex_);
    events_.emplace_back(std::string(event), payload);
  }

  std::vector<std::pair<std::string, Json>> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::string work_dir_;
  std::mutex mutex_;
  std::vector<std::pair<std::string, Json>> events_;
};

// The answer routes of one call; counts how often each route is used.
class CallRecord : public Responder {
 public:
  void resolve(Json value) override { record({true, std::move(value), {}}); }
  void reject(std::string error) override { record({false, nullptr, std::move(error)}); }

  // The first answer, waiting up to `limit` for it.
  std::optional<Answer> wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return !answers_.empty(); });
    if (answers_.empty()) return std::nullopt;
    return answers_.front();
  }
  std::size_t answer_count() {
    std::lock_guard lock(mutex_);
    return answers_.size();
  }

 private:
  void record(Answer answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Answer> answers_;
};

// Sends one command through the real table and returns its call record.
inline std::shared_ptr<CallRecord> send(const std::shared_ptr<Recorder>& app, std::string command,
                                        Json args) {
  auto call = std::make_shared<CallRecord>();
  dispatch_command_entry({std::move(command), std::move(args), "main", app, call});
  return call;
}

}  // namespace rw::bridge::testing
