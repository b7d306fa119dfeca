/*
 * Sets up two spdlog loggers, one per Target, that share a file sink under <work_dir>/logs and a
 * stderr sink, and publishes them through atomics that logger() reads. Every record of both passes
 * through LineFormatter, which copies spdlog's message into a LogRecord and renders it with
 * format_log_line. log_file_name builds the file name from the program path and the start time.
 * Until init_log stores a pointer, logger() returns nullptr for that target, so its records are
 * dropped.
 */
#include "log/init_log.hpp"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <ctime>
#include <filesystem>
#include <iterator>
#include <memory>

#include "log/log.hpp"
#include "platform/app_paths.hpp"
#include "platform/system_info.hpp"
#include "platform/this_process.hpp"

namespace rw::log {

namespace {

constexpr std::string_view kFallbackBaseName = "reelwright";

// Null until init_log stores the leaked logger. logger() reads it with acquire, so a thread that
// sees the pointer also sees its sinks, formatter and level.
std::atomic<spdlog::logger*> g_main_logger{nullptr};
std::atomic<spdlog::logger*> g_builder_logger{nullptr};

// critical shares ERROR with err. trace and any other level, off included, print as TRACE.
std::string_view level_name(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::critical:
    case spdlog::level::err:
      return "ERROR";
    case spdlog::level::warn:
      return "WARN";
    case spdlog::level::info:
      return "INFO";
    case spdlog::level::debug:
      return "DEBUG";
    default:
      return "TRACE";
  }
}

// Cuts after the last '/' or '\\', so "src\\log/a.cpp" gives "a.cpp". A path without either comes
// back whole.
std::string_view base_name(std::string_view path) {
  std::size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Formats every record of both targets through format_log_line.
class LineFormatter final : public spdlog::formatter {
 public:
  void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override {
    LogRecord record;
    record.level = msg.level;
    if (msg.source.filename != nullptr) record.file = msg.source.filename;
    if (msg.source.line > 0) record.line = static_cast<unsigned>(msg.source.line);
    record.message = std::string_view(msg.payload.data(), msg.payload.size());
    record.time = msg.time;
    std::string line;
    format_log_line(line, record);
    line += '\n';
    dest.append(line.data(), line.data() + line.size());
  }
  // The formatter keeps no state, so a fresh instance is a full copy.
  std::unique_ptr<spdlog::formatter> clone() const override {
    return std::make_unique<LineFormatter>();
  }
};

}  // namespace

spdlog::logger* logger(Target target) {
  return (target == Target::kMain ? g_main_logger : g_builder_logger)
      .load(std::memory_order_acquire);
}

void format_log_line(std::string& output, const LogRecord& record) {
  std::tm parts = platform::local_time(record.time);
  auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(record.time.time_since_epoch()) %
      std::chrono::seconds(1);
  // For times before the epoch the remainder is negative. Adding one second keeps the field in
  // 0..999999, so -250000 becomes 750000.
  if (micros.count() < 0) micros += std::chrono::seconds(1);
  // tm_mon counts from 0, hence the +1. A record without a file prints "<unnamed>".
  fmt::format_to(std::back_inserter(output), "[{:02}-{:02} {:02}:{:02}:{:02}.{:06}] {} [{}:{}] {}",
                 parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                 micros.count(), level_name(record.level),
                 record.file ? base_name(*record.file) : std::string_view("<unnamed>"),
                 record.line.value_or(0), record.message);
}

std::string log_file_name(std::string_view program_path,
                          std::chrono::system_clock::time_point start) {
  std::string_view stem = base_name(program_path);
  // The dot > 0 test keeps a leading dot, so ".hidden" stays whole while "tool.bin" becomes
  // "tool".
  if (std::size_t dot = stem.rfind('.'); dot != std::string_view::npos && dot > 0) {
    stem = stem.substr(0, dot);
  }
  if (stem.empty()) stem = kFallbackBaseName;
  std::tm parts = platform::local_time(start);
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
  return fmt::format("{}_{:04}-{:02}-{:02}_{:02}-{:02}-{:02}.log", stem, parts.tm_year + 1900,
                     parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

std::expected<void, std::string> init_log(std::string_view work_dir) {
  const std::string folder = std::string(work_dir) + "/logs";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::unexpected("cannot create log folder " + folder + ": " + error.message());
  // Confirms the path is a folder even when creation reported no error.
  if (!std::filesystem::is_directory(folder, error)) {
    return std::unexpected("log path is not a folder: " + folder);
  }
  const std::string path = platform::path_join(
      folder, log_file_name(platform::command_line_program(), std::chrono::system_clock::now()));

  std::vector<spdlog::sink_ptr> sinks;
  try {
    // false means the sink appends when the file already exists. Opening the file first means a
    // failure returns before any logger is published.
    sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false));
  } catch (const spdlog::spdlog_ex& failure) {
    return std::unexpected("cannot open log file " + path + ": " + failure.what());
  }
  sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());

  auto make = [&](const char* target) {
    // Leaked on purpose: records may come from any thread until the process ends.
    auto* made = new spdlog::logger(target, sinks.begin(), sinks.end());
    made->set_formatter(std::make_unique<LineFormatter>());
    made->set_level(spdlog::level::info);
    // trace is the lowest level, so every record that passes set_level is flushed at once.
    made->flush_on(spdlog::level::trace);
    made->set_error_handler([](const std::string& reason) {
      std::fprintf(stderr, "reelwright: a log record could not be written: %s\n", reason.c_str());
    });
    return made;
  };
  // The main logger is stored first. Between the two stores, the builder target still drops its
  // records.
  g_main_logger.store(make(kMainTarget), std::memory_order_release);
  g_builder_logger.store(make(kFfmpegBuilderTarget), std::memory_order_release);
  return {};
}

}  // namespace rw::log
