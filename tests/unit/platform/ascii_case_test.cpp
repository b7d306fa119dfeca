#include "platform/ascii_case.hpp"

#include <gtest/gtest.h>

#include "support/built_locale.hpp"

namespace rw::platform {
namespace {

// In Turkish Latin-5, <cctype> pairs 'i' with 0xDD ("İ") and 'I' with 0xFD ("ı") and counts both
// as letters.
TEST(AsciiCase, OnlyAsciiLettersChangeCaseInTurkish) {
  const test::BuiltLocale turkish("tr_TR", "ISO-8859-9");
  if (!turkish.failure().empty()) GTEST_SKIP() << turkish.failure();
  EXPECT_EQ(ascii_upper('i'), 'I');
  EXPECT_EQ(ascii_lower('I'), 'i');
  EXPECT_EQ(ascii_lower("Content-Type: \xDD\xFD"), "content-type: \xDD\xFD");
  EXPECT_TRUE(is_ascii_letter('I'));
  EXPECT_FALSE(is_ascii_letter('\xDD'));
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"CONNECTION", "connection", true},
      {"Range", "range ", false},
      {"\xDD", "i", false},
      {"\xFD", "I", false},
      {"[", "{", false},
      {"", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(equals_ignoring_ascii_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace rw::platform
