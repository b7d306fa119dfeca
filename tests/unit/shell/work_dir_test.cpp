#include <gtest/gtest.h>

#include <cstdlib>

#include "app_config.hpp"
#include "shell/shell_app.hpp"

namespace rw::shell {
namespace {

TEST(ShellWorkDir, IsTheDataHomeJoinedWithTheConfiguredIdentifier) {
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(ShellApp(kAppConfig, nullptr, false, {}).work_dir(),
            "/data/home/com.corvantis.reel-wright");

  AppConfig other = kAppConfig;
  other.identifier = "org.example.other-app";
  const ShellApp app(other, nullptr, false, {});
  EXPECT_EQ(app.identifier(), "org.example.other-app");
  EXPECT_EQ(app.work_dir(), "/data/home/org.example.other-app");
}

}  // namespace
}  // namespace rw::shell
