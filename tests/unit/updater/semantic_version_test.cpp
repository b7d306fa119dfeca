#include "updater/semantic_version.hpp"

#include <gtest/gtest.h>

namespace rw::updater {
namespace {

TEST(SemanticVersion, PrecedenceOrder) {
  const char* ascending[] = {"0.9.9",        "1.0.0-alpha",    "1.0.0-alpha.1", "1.0.0-alpha.beta",
                             "1.0.0-beta.2", "1.0.0-beta.11",  "1.0.0-rc.1",    "1.0.0",
                             "1.3.8",        "v1.3.9+build.7", "1.10.0",        "2.0.0"};
  for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
    const auto lower = parse_semantic_version(ascending[i]);
    const auto higher = parse_semantic_version(ascending[i + 1]);
    ASSERT_TRUE(lower && higher) << ascending[i] << " " << ascending[i + 1];
    EXPECT_LT(compare(*lower, *higher), 0) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(compare(*higher, *lower), 0) << ascending[i + 1] << " > " << ascending[i];
  }
  EXPECT_EQ(compare(*parse_semantic_version("1.3.8+a"), *parse_semantic_version("1.3.8")), 0);
  for (const char* invalid : {"", "1.3", "1.3.8.1", "01.3.8", "1.3.x", "1.3.8-", "1.3.8-01"}) {
    EXPECT_FALSE(parse_semantic_version(invalid)) << invalid;
  }
}

}  // namespace
}  // namespace rw::updater
