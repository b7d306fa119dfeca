/*
 * Thin wrappers over POSIX calls: uname for the system and machine names, localtime_r for calendar
 * fields, and strtod_l with the C locale for reading reals.
 */
#include "platform/system_info.hpp"

#include <locale.h>
#include <sys/utsname.h>

#include <cstdlib>

namespace rw::platform {

std::string os_name() {
  utsname names{};
  ::uname(&names);
  return names.sysname;
}

std::string machine_name() {
  utsname names{};
  ::uname(&names);
  return names.machine;
}

std::tm local_time(std::chrono::system_clock::time_point time) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm parts{};
  ::localtime_r(&seconds, &parts);
  return parts;
}

double parse_c_real(const std::string& text) {
  // Created once, on the first call, and kept for the whole process; every later parse reuses it.
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
  return ::strtod_l(text.c_str(), nullptr, c_locale);
}

}  // namespace rw::platform
