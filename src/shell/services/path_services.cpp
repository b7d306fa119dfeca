#include "platform/app_paths.hpp"
#include "shell/services/service_args.hpp"
#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"

namespace rw::shell {

void path_app_data_dir(ServiceCall& call) {
  auto dir = call.app.work_dir();
  if (!dir) {
    call.responder->reject(dir.error());
    return;
  }
  call.responder->resolve(*dir + "/");
}

// An absolute part starts the path anew; empty parts are passed over.
void path_join(ServiceCall& call) {
  const auto parts = call.args.is_object() ? call.args.find("parts") : call.args.end();
  std::string joined;
  bool valid = parts != call.args.end() && parts->is_array();
  for (size_t i = 0; valid && i < parts->size(); ++i) {
    const auto& part = (*parts)[i];
    valid = part.is_string();
    if (!valid) break;
    const auto& text = part.get_ref<const std::string&>();
    if (text.empty()) continue;
    joined = text.front() == '/' || joined.empty() ? text : platform::path_join(joined, text);
  }
  if (!valid) {
    call.responder->reject("argument parts must be an array of strings");
    return;
  }
  call.responder->resolve(joined);
}

// The last component, trailing separators ignored.
void path_basename(ServiceCall& call) {
  ServiceArgs args(call.args);
  const std::string path = args.text("path");
  if (args.error()) {
    call.responder->reject(*args.error());
    return;
  }
  std::string_view text = path;
  while (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
  const size_t slash = text.find_last_of('/');
  if (slash != std::string_view::npos && text.size() > 1) text.remove_prefix(slash + 1);
  call.responder->resolve(std::string(text));
}

}  // namespace rw::shell
