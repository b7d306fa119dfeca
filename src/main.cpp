#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app_config.hpp"
#include "bridge/dispatch_command.hpp"
#include "setup_app.hpp"
#include "shell/shell_app.hpp"

namespace {

// Test builds accept --automation, which lets WebDriver drive the window; release builds read
// no arguments.
bool automation_requested([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef RW_AUTOMATION
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--automation") return true;
  }
#endif
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool automation = automation_requested(argc, argv);
  auto app = std::make_shared<rw::shell::ShellApp>(
      rw::kAppConfig, rw::bridge::dispatch_command_entry, automation,
      automation ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>());
  if (auto built = app->build(rw::setup_app); !built) {
    std::fprintf(stderr, "Reel Wright failed to start: %s\n", built.error().c_str());
    return 1;
  }
  app->run();
  return 0;
}
