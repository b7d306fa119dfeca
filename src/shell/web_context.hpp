#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace rw::shell {

// The web context of every window: the page scheme serving the embedded files, the profile kept
// in `profile_dir` (local storage lasts from one start to the next) and, when `automation`,
// WebDriver sessions answered with the view that `automation_view` gives.
WebKitWebContext* create_web_context(const std::string& profile_dir, bool automation,
                                     std::function<WebKitWebView*()> automation_view);

}  // namespace rw::shell
