#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace rw {

// What the setup hook needs of the application being built: its identifier (which names the work
// directory), the window labelled "main" and a script run in its page.
class SetupShell {
 public:
  virtual ~SetupShell() = default;
  virtual std::string_view identifier() const = 0;
  virtual bool has_window(std::string_view label) = 0;
  // Hands the script to the window's web view without waiting for it to run.
  virtual std::expected<void, std::string> run_script(std::string_view label,
                                                      std::string_view script) = 0;
};

// Fixes the work directory, sets APP_WORK_DIR for the children, starts logging, clears the page's
// update-check marker and creates the work folders.
std::expected<void, std::string> setup_app(SetupShell& shell);

}  // namespace rw
