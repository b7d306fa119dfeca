#include <gtest/gtest.h>

#include "net/http_client.hpp"
#include "platform/file_system.hpp"
#include "shell/updater/semantic_version.hpp"

namespace rw::shell {
using namespace rw::net;
using rw::platform::is_inside_folder;

namespace {

TEST(HttpAllowList, OnlyUrlsUnderTheVendorBase) {
  const std::string base = "http://127.0.0.1:47801";
  const std::pair<const char*, bool> cases[] = {
      {"http://127.0.0.1:47801/front-api/check_libs?time=1", true},
      {"http://127.0.0.1:47801", true},
      {"HTTP://127.0.0.1:47801/x", true},
      {"http://127.0.0.1:47802/front-api/check_libs", false},
      {"https://127.0.0.1:47801/front-api", false},
      {"http://127.0.0.2:47801/", false},
      {"http://127.0.0.1:47801@evil.example/", false},
      {"http://user@127.0.0.1:47801/", false},
      {"file:///etc/passwd", false},
      {"not a url", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(is_under_base_url(url, base), allowed) << url;

  EXPECT_TRUE(is_under_base_url("https://api.example.com/v2/libs", "https://api.example.com/v2"));
  EXPECT_TRUE(is_under_base_url("https://api.example.com:443/v2/", "https://api.example.com/v2/"));
  EXPECT_FALSE(is_under_base_url("https://api.example.com/v20", "https://api.example.com/v2"));
  EXPECT_FALSE(
      is_under_base_url("https://api.example.com/v2/../admin", "https://api.example.com/v2"));
}

TEST(AssetFolder, InsideMeansTheFolderOrBelow) {
  EXPECT_TRUE(is_inside_folder("/data/app/SrcVideos/a.mp4", "/data/app"));
  EXPECT_TRUE(is_inside_folder("/data/app/a.mp4", "/data/app/"));
  EXPECT_FALSE(is_inside_folder("/data/app-other/a.mp4", "/data/app"));
  EXPECT_FALSE(is_inside_folder("/data/a.mp4", "/data/app"));
}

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
}  // namespace rw::shell
