#include <gtest/gtest.h>

#include <ctime>

#include "log/init_log.hpp"

namespace {

using rw::log::format_log_line;
using rw::log::LogRecord;

std::chrono::system_clock::time_point local_instant(int month, int day, int hour, int minute,
                                                    int second, int micros) {
  std::tm parts{};
  parts.tm_year = 2025 - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  parts.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&parts)) +
         std::chrono::microseconds(micros);
}

std::string line_of(const LogRecord& record) {
  std::string line;
  format_log_line(line, record);
  return line;
}

TEST(LogLine, LevelsAreNotPaddedAndFileIsBaseName) {
  const auto at = local_instant(1, 31, 14, 5, 9, 123456);
  struct Case {
    spdlog::level::level_enum level;
    std::string_view file;
    std::string expected;
  };
  const Case cases[] = {
      {spdlog::level::info, "src/video/job.cpp", "[01-31 14:05:09.123456] INFO [job.cpp:7] hi"},
      {spdlog::level::warn, "C:\\src\\b.rs", "[01-31 14:05:09.123456] WARN [b.rs:7] hi"},
      {spdlog::level::err, "a/b\\c.cpp", "[01-31 14:05:09.123456] ERROR [c.cpp:7] hi"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(line_of({c.level, c.file, 7u, "hi", at}), c.expected);
  }
}

TEST(LogLine, MissingFileAndLine) {
  const auto at = local_instant(12, 1, 0, 0, 0, 5);
  EXPECT_EQ(line_of({spdlog::level::info, std::nullopt, std::nullopt, "m", at}),
            "[12-01 00:00:00.000005] INFO [<unnamed>:0] m");
}

TEST(LogLine, MultiLineMessageIsStampedOnce) {
  const auto at = local_instant(3, 4, 5, 6, 7, 0);
  EXPECT_EQ(line_of({spdlog::level::info, "x.cpp", 1u, "one\ntwo", at}),
            "[03-04 05:06:07.000000] INFO [x.cpp:1] one\ntwo");
}

TEST(LogFileName, StemOfProgramPath) {
  const auto at = local_instant(1, 31, 14, 5, 9, 0);
  EXPECT_EQ(rw::log::log_file_name("C:\\Tools\\app.exe", at), "app_2025-01-31_14-05-09.log");
  EXPECT_EQ(rw::log::log_file_name("/usr/bin/app", at), "app_2025-01-31_14-05-09.log");
  EXPECT_EQ(rw::log::log_file_name("app", at), "app_2025-01-31_14-05-09.log");
  EXPECT_EQ(rw::log::log_file_name("", at), "reelwright_2025-01-31_14-05-09.log");
}

}  // namespace
