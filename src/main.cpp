#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app_config.hpp"
#include "bridge/dispatch_command.hpp"
#include "setup_app.hpp"
#include "shell/shell_app.hpp"

namespace {

struct StartOptions {
  bool automation = false;
  std::string_view vendor_base_url;  // empty: the compiled-in one
};

// Test builds accept --automation, which lets WebDriver drive the window, and
// --vendor-base-url=URL for a stand-in of the vendor's service on a port of the test's choice.
// Release builds read no arguments.
StartOptions read_start_options([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
  StartOptions options;
#ifdef RW_AUTOMATION
  constexpr std::string_view kVendor = "--vendor-base-url=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--automation") options.automation = true;
    if (argument.starts_with(kVendor)) options.vendor_base_url = argument.substr(kVendor.size());
  }
#endif
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const StartOptions options = read_start_options(argc, argv);
  rw::AppConfig config = rw::kAppConfig;
  if (!options.vendor_base_url.empty()) config.vendor_base_url = options.vendor_base_url;
  auto app = std::make_shared<rw::shell::ShellApp>(
      config, rw::bridge::dispatch_command_entry, options.automation,
      options.automation ? std::vector<std::string>(argv + 1, argv + argc)
                         : std::vector<std::string>());
  if (auto built = app->build(rw::setup_app); !built) {
    std::fprintf(stderr, "Reel Wright failed to start: %s\n", built.error().c_str());
    return 1;
  }
  app->run();
  return 0;
}
