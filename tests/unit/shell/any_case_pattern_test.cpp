#include "shell/any_case_pattern.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "support/built_locale.hpp"

namespace rw::shell {
namespace {

// GTK sets the user's locale; in Turkish, toupper('i') is 'i' and tolower('I') is 'I'.
TEST(AnyCasePattern, BothCasesOfEveryLetterInTurkish) {
  const test::BuiltLocale turkish("tr_TR", "UTF-8");
  if (!turkish.failure().empty()) GTEST_SKIP() << turkish.failure();
  const std::pair<const char*, const char*> cases[] = {
      {"avi", "*.[aA][vV][iI]"},
      {"gif", "*.[gG][iI][fF]"},
      {"mkv", "*.[mM][kK][vV]"},
      {"MP4", "*.[mM][pP]4"},
  };
  for (const auto& [extension, pattern] : cases) {
    EXPECT_EQ(any_case_pattern(extension), pattern) << extension;
  }
}

}  // namespace
}  // namespace rw::shell
