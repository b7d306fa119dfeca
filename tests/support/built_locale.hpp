#pragma once

#include <filesystem>
#include <string>

namespace rw::test {

// Sets the whole process's locale (setlocale, as GTK does with the user's) to one that localedef
// makes from glibc's sources into a private folder, so that no locale need be generated on the
// machine; goes back to "C" when it goes out of scope. `source`: a locale of
// /usr/share/i18n/locales such as "tr_TR"; `charmap`: "UTF-8", "ISO-8859-9", ...
class BuiltLocale {
 public:
  BuiltLocale(const std::string& source, const std::string& charmap);
  ~BuiltLocale();
  BuiltLocale(const BuiltLocale&) = delete;
  BuiltLocale& operator=(const BuiltLocale&) = delete;

  // Why the locale is not in force (for GTEST_SKIP; a locale that was made but cannot be set
  // also fails the test); empty when it is.
  const std::string& failure() const { return failure_; }

 private:
  std::filesystem::path folder_;
  std::string failure_;
};

}  // namespace rw::test
