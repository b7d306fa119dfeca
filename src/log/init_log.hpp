#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <spdlog/common.h>

namespace rw::log {

// One log record as the line format sees it.
struct LogRecord {
  spdlog::level::level_enum level = spdlog::level::info;
  std::optional<std::string_view> file;  // source path as the compiler wrote it
  std::optional<unsigned> line;
  std::string_view message;
  std::chrono::system_clock::time_point time;
};

// "[%m-%d %H:%M:%S.ffffff] LEVEL [file:line] message", local time, level not padded.
void format_log_line(std::string& output, const LogRecord& record);

// The log file name for a program path and a start time: "<stem>_<%Y-%m-%d_%H-%M-%S>.log".
std::string log_file_name(std::string_view program_path,
                          std::chrono::system_clock::time_point start);

// Starts file logging into <work_dir>/logs and the copy on stderr. The file's base name comes
// from the first element of this process's command line.
std::expected<void, std::string> init_log(std::string_view work_dir);

}  // namespace rw::log
