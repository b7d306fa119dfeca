#include <gtest/gtest.h>

#include "net/http_client.hpp"

namespace rw::net {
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

}  // namespace
}  // namespace rw::net
