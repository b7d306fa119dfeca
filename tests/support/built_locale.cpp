/*
 * Builds the named locale with localedef into a fresh temporary folder, points LOCPATH there and
 * sets it for the whole process. Each step that fails stops the constructor and leaves its reason
 * in failure_. The destructor always goes back to "C", unsets LOCPATH, and removes the folder if
 * one was made.
 */
#include "support/built_locale.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>

#include "platform/run_process.hpp"

namespace rw::test {

namespace fs = std::filesystem;

BuiltLocale::BuiltLocale(const std::string& source, const std::string& charmap) {
  const std::string name = source + "." + charmap;
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern string becomes the new folder's
  // path.
  std::string pattern = (fs::temp_directory_path() / "rw_locale_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    failure_ = "cannot make a folder for the locale " + name;
    return;
  }
  // Set only after mkdtemp succeeds, so the destructor removes nothing when no folder was made.
  folder_ = pattern;
  const auto made = platform::run_process("/usr/bin/localedef",
                                          {"-i", source, "-f", charmap, (folder_ / name).string()});
  if (!made || made->exit_code != 0) {
    failure_ = "cannot make the locale " + name;
    return;
  }
  // glibc reads LOCPATH on every setlocale call.
  ::setenv("LOCPATH", folder_.c_str(), 1);
  if (std::setlocale(LC_ALL, name.c_str()) == nullptr) {
    failure_ = "cannot set the locale " + name;
    // localedef made it, so the set-up itself is at fault.
    ADD_FAILURE() << failure_;
  }
}

BuiltLocale::~BuiltLocale() {
  std::setlocale(LC_ALL, "C");
  ::unsetenv("LOCPATH");
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

}  // namespace rw::test
