/*
 * Prepares the application at start-up in a fixed order. The work directory is resolved and
 * checked before it reaches the children's environment or the log, logging starts before the first
 * log line, and the folders come last. The first failure is returned and the later steps do not
 * run.
 */
#include "setup_app.hpp"

#include <filesystem>

#include "log/init_log.hpp"
#include "log/log.hpp"
#include "platform/app_paths.hpp"
#include "platform/child_environment.hpp"
#include "platform/utf8.hpp"

namespace rw {

namespace {

constexpr std::string_view kMainWindow = "main";
constexpr std::string_view kClearUpdateMarker = "localStorage.removeItem('hasCheckedUpdate');";
// Each folder is created under the work directory, and one that already exists is not an error.
constexpr const char* kWorkFolders[] = {"bin", "logs", "tmp", "SrcVideos", "OutputVideos", "data"};

std::expected<void, std::string> clear_update_marker(SetupShell& shell) {
  if (!shell.has_window(kMainWindow))
    return std::unexpected(std::string("Failed to get main window"));
  if (auto ran = shell.run_script(kMainWindow, kClearUpdateMarker); !ran) {
    return std::unexpected("Failed to execute JavaScript: " + ran.error());
  }
  return {};
}

}  // namespace

std::expected<void, std::string> setup_app(SetupShell& shell) {
  auto work_dir = platform::work_dir(shell.identifier());
  if (!work_dir) return std::unexpected(work_dir.error());
  if (!platform::is_valid_utf8(*work_dir)) {
    return std::unexpected("the work directory path is not valid UTF-8: " + *work_dir);
  }
  platform::set_child_variable("APP_WORK_DIR", *work_dir);
  if (auto started = log::init_log(*work_dir); !started) return started;
  RW_LOG_INFO("work_dir: {}", *work_dir);

  // This needs the window labelled main; without it, setup fails before any folder is made.
  if (auto cleared = clear_update_marker(shell); !cleared) return cleared;
  RW_LOG_INFO("remove hasCheckedUpdate");

  for (const char* folder : kWorkFolders) {
    const std::string path = *work_dir + "/" + folder;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // This check turns a path that exists but is not a folder into not_a_directory whenever
    // create_directories itself reported nothing.
    if (!error && !std::filesystem::is_directory(path, error)) {
      error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) return std::unexpected("cannot create " + path + ": " + error.message());
  }
  return {};
}

}  // namespace rw
