#pragma once

// The configuration compiled into the executable. The vendor base URL, the updater key and the
// analytics id are build settings (CMake cache variables).

#include <string_view>

namespace rw {

struct WindowConfig {
  std::string_view label;
  std::string_view title;
  std::string_view entry_page;  // key of the embedded page file the window opens
  int width;                    // restored size, logical pixels
  int height;
  bool maximized;
  bool decorations;
  bool resizable;
  bool file_drop;
};

struct UpdaterConfig {
  bool active;
  std::string_view endpoint_path;  // joined to the vendor base URL
  std::string_view public_key;     // base64 of the minisign public-key file
  std::string_view platform;       // the manifest's platform key for this build
};

struct AppConfig {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;  // names the work directory under the application-data folder
  WindowConfig main_window;
  // The page's HTTP requests through the shell stay under this URL; page file-system access
  // covers every path and asset URLs the work directory only.
  std::string_view vendor_base_url;
  UpdaterConfig updater;
};

inline constexpr AppConfig kAppConfig{
    .product_name = "Reelwright",
    .version = RW_APP_VERSION,
    .identifier = "com.corvantis.reel-wright",
    .main_window = {.label = "main",
                    .title = "Reel Wright",
                    .entry_page = "/index.html",
                    .width = 1024,
                    .height = 768,
                    .maximized = true,
                    .decorations = false,
                    .resizable = true,
                    .file_drop = true},
    .vendor_base_url = RW_VENDOR_BASE_URL,
    .updater = {.active = true,
                .endpoint_path = "/front-api/check_update?app=reelwright",
                .public_key = RW_UPDATER_PUBLIC_KEY,
                .platform = "linux-x86_64"},
};

}  // namespace rw
