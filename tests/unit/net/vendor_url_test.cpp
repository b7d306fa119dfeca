#include "net/vendor_url.hpp"

#include <gtest/gtest.h>

namespace rw::net {
namespace {

TEST(VendorUrl, JoinsBaseAndPathWithOneSlash) {
  const std::string_view path = "/front-api/check_update?app=reelwright";
  const std::string expected = "http://127.0.0.1:47801/front-api/check_update?app=reelwright";
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"http://127.0.0.1:47801", path},
      {"http://127.0.0.1:47801/", path},
      {"http://127.0.0.1:47801//", path},
      {"http://127.0.0.1:47801", "front-api/check_update?app=reelwright"},
      {"http://127.0.0.1:47801/", "front-api/check_update?app=reelwright"},
      {"http://127.0.0.1:47801/", "//front-api/check_update?app=reelwright"},
  };
  for (const auto& [base, joined] : cases) {
    EXPECT_EQ(vendor_url(base, joined), expected) << base << " + " << joined;
  }
  EXPECT_EQ(vendor_url("https://api.example.com/v2/", "/libs"), "https://api.example.com/v2/libs");
}

TEST(VendorUrl, BaseTellsTheSameAddressTheJoinUses) {
  for (const std::string_view base :
       {"http://127.0.0.1:47801", "http://127.0.0.1:47801/", "http://127.0.0.1:47801///"}) {
    EXPECT_EQ(trimmed_base_url(base), "http://127.0.0.1:47801") << base;
    EXPECT_EQ(vendor_url(base, "/x"), std::string(trimmed_base_url(base)) + "/x") << base;
  }
}

}  // namespace
}  // namespace rw::net
