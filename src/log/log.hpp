#pragma once

// Logging statements of the host. Each carries its call site's file and line; the target is the
// statement's module. Records made before init_log are dropped.

#include <spdlog/spdlog.h>

namespace rw::log {

enum class Target { kMain, kFfmpegBuilder };

inline constexpr const char* kMainTarget = "reel_wright";
inline constexpr const char* kFfmpegBuilderTarget = "reel_wright::ffmpeg_builder";

// The logger of a target, or nullptr before init_log has run.
spdlog::logger* logger(Target target);

}  // namespace rw::log

#define RW_LOG_AT(target, level, ...)                                                  \
  do {                                                                                 \
    if (spdlog::logger* rw_logger_ = ::rw::log::logger(target);                        \
        rw_logger_ && rw_logger_->should_log(level)) {                                 \
      rw_logger_->log(spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, level, \
                      __VA_ARGS__);                                                    \
    }                                                                                  \
  } while (false)

#define RW_LOG_ERROR(...) RW_LOG_AT(::rw::log::Target::kMain, spdlog::level::err, __VA_ARGS__)
#define RW_LOG_WARN(...) RW_LOG_AT(::rw::log::Target::kMain, spdlog::level::warn, __VA_ARGS__)
#define RW_LOG_INFO(...) RW_LOG_AT(::rw::log::Target::kMain, spdlog::level::info, __VA_ARGS__)
#define RW_LOG_DEBUG(...) RW_LOG_AT(::rw::log::Target::kMain, spdlog::level::debug, __VA_ARGS__)

#define RW_BUILDER_LOG_WARN(...) \
  RW_LOG_AT(::rw::log::Target::kFfmpegBuilder, spdlog::level::warn, __VA_ARGS__)
