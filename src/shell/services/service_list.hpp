#pragma once

// The page services of the shell, each answering its call through the call's answer; the file
// and path services are the core's (bridge/page_file_services.hpp).

#include <expected>
#include <string>

#include "shell/services/page_services.hpp"

namespace rw::shell {

void dialog_open(const ServiceCall& call);
void dialog_ask(const ServiceCall& call);
void dialog_message(const ServiceCall& call);

void event_emit(const ServiceCall& call);

void window_minimize(const ServiceCall& call);
void window_toggle_maximize(const ServiceCall& call);
void window_close(const ServiceCall& call);
void window_list(const ServiceCall& call);
void window_start_dragging(const ServiceCall& call);
void window_intercept_close(const ServiceCall& call);

void app_version(const ServiceCall& call);
void os_type(const ServiceCall& call);
void os_arch(const ServiceCall& call);

void http_fetch(const ServiceCall& call);
void vendor_base_url(const ServiceCall& call);

void updater_check(const ServiceCall& call);
void updater_install(const ServiceCall& call);
void updater_relaunch(const ServiceCall& call);

}  // namespace rw::shell
