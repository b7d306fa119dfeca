/*
 * Routes the builder's log target into an in-memory sink so tests can read the warnings it emits.
 * The first WarningCapture in the process starts the program's logger in a per-process temporary
 * folder and appends one Sink to that target's logger. Every later capture shares that same sink
 * and empties it, so each capture sees only the warnings logged after it was built.
 */
#pragma once

#include <spdlog/sinks/base_sink.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "log/init_log.hpp"
#include "log/log.hpp"

namespace rw::ffmpeg_builder::testing {

// Collects the messages of the builder's log target.
class WarningCapture {
 public:
  WarningCapture() {
    // This is a function-local static, so init_log and the sink append run once per process
    // however many captures the tests make. Later captures reuse the sink already attached to the
    // logger.
    static const std::shared_ptr<Sink> shared_sink = install();
    sink_ = shared_sink;
    sink_->clear();
  }

  std::vector<std::string> messages() const { return sink_->messages(); }

 private:
  class Sink final : public spdlog::sinks::base_sink<std::mutex> {
   public:
    std::vector<std::string> messages() {
      std::lock_guard lock(this->mutex_);
      return messages_;
    }
    void clear() {
      std::lock_guard lock(this->mutex_);
      messages_.clear();
    }

   protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
      // Only warn records are kept. spdlog's base_sink calls sink_it_ with mutex_ already held, so
      // the append needs no lock of its own.
      if (msg.level == spdlog::level::warn)
        messages_.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}

   private:
    std::vector<std::string> messages_;
  };

  static std::shared_ptr<Sink> install() {
    const auto folder =
        std::filesystem::temp_directory_path() / ("rw-builder-log-" + std::to_string(::getpid()));
    EXPECT_TRUE(rw::log::init_log(folder.string()).has_value());
    std::filesystem::remove_all(folder);  // the open log file lives on unlinked
    auto sink = std::make_shared<Sink>();
    rw::log::logger(rw::log::Target::kFfmpegBuilder)->sinks().push_back(sink);
    return sink;
  }

  std::shared_ptr<Sink> sink_;
};

}  // namespace rw::ffmpeg_builder::testing
