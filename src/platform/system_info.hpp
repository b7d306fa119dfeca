#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace rw::platform {

// The system's name ("Linux") and machine ("x86_64"), as uname reports them.
std::string os_name();
std::string machine_name();

// The calendar fields of `time` in the local time zone.
std::tm local_time(std::chrono::system_clock::time_point time);

// A decimal real read with the C locale's point whatever the host's locale is.
double parse_c_real(const std::string& text);

}  // namespace rw::platform
