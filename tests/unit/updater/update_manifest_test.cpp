#include <gtest/gtest.h>

#include "updater/updater.hpp"

namespace rw::updater {
namespace {

Json manifest(const char* version, bool with_package = true) {
  Json value{{"version", version}, {"notes", "Faster"}, {"pub_date", "2026-12-01T00:00:00Z"}};
  value["platforms"] = Json::object();
  if (with_package) {
    value["platforms"]["linux-x86_64"] = {{"url", "http://127.0.0.1:1/p"}, {"signature", "c2ln"}};
  }
  return value;
}

TEST(UpdateManifest, OffersOnlyANewerVersion) {
  const auto offer = read_update_manifest(manifest("1.4.0"), "1.3.8", "linux-x86_64");
  ASSERT_TRUE(offer && *offer);
  EXPECT_EQ((*offer)->version, "1.4.0");
  EXPECT_EQ((*offer)->date, "2026-12-01T00:00:00Z");
  EXPECT_EQ((*offer)->notes, "Faster");
  EXPECT_EQ((*offer)->url, "http://127.0.0.1:1/p");
  EXPECT_EQ((*offer)->signature, "c2ln");

  for (const char* same_or_older : {"1.3.8", "1.3.7", "1.3.8-beta.1"}) {
    const auto none = read_update_manifest(manifest(same_or_older), "1.3.8", "linux-x86_64");
    ASSERT_TRUE(none) << same_or_older;
    EXPECT_FALSE(*none) << same_or_older;
  }
}

TEST(UpdateManifest, ErrorsForWhatCannotBeInstalled) {
  EXPECT_FALSE(read_update_manifest(manifest("1.4.0", false), "1.3.8", "linux-x86_64"));
  EXPECT_FALSE(read_update_manifest(manifest("1.4.0"), "1.3.8", "windows-x86_64"));
  EXPECT_FALSE(read_update_manifest(manifest("next"), "1.3.8", "linux-x86_64"));
  EXPECT_FALSE(read_update_manifest(Json::array(), "1.3.8", "linux-x86_64"));
}

}  // namespace
}  // namespace rw::updater
