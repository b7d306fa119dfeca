#pragma once

// Every page service, each answering its call through the call's responder.

#include <expected>
#include <functional>
#include <string>

#include "shell/services/page_services.hpp"

namespace rw::shell {

// Answers with the value or the error text.
void answer(ServiceCall& call, std::expected<bridge::Json, std::string> result);

// Runs `work` on a thread of its own and answers with its result; a throw is answered as the
// service's failure.
void answer_in_background(ServiceCall& call,
                          std::function<std::expected<bridge::Json, std::string>()> work);

// A path as the page gives it: absolute, or relative to the application-data folder.
std::expected<std::string, std::string> resolve_page_path(const ShellApp& app,
                                                          const std::string& path);

void fs_read_dir(ServiceCall& call);
void fs_copy_file(ServiceCall& call);
void fs_remove(ServiceCall& call);
void fs_exists(ServiceCall& call);

void path_app_data_dir(ServiceCall& call);
void path_join(ServiceCall& call);
void path_basename(ServiceCall& call);

void dialog_open(ServiceCall& call);
void dialog_ask(ServiceCall& call);
void dialog_message(ServiceCall& call);

void event_emit(ServiceCall& call);

void window_minimize(ServiceCall& call);
void window_toggle_maximize(ServiceCall& call);
void window_close(ServiceCall& call);
void window_list(ServiceCall& call);
void window_start_dragging(ServiceCall& call);
void window_intercept_close(ServiceCall& call);

void app_version(ServiceCall& call);
void os_type(ServiceCall& call);
void os_arch(ServiceCall& call);

void http_fetch(ServiceCall& call);
void vendor_base_url(ServiceCall& call);

void updater_check(ServiceCall& call);
void updater_install(ServiceCall& call);
void updater_relaunch(ServiceCall& call);

}  // namespace rw::shell
