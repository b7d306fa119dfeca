#include "bridge/command_args.hpp"
#include "platform/app_paths.hpp"
#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"

namespace rw::shell {

void path_app_data_dir(const ServiceCall& call) {
  auto dir = call.app.work_dir();
  if (!dir) return call.answer->reject(dir.error());
  call.answer->resolve(*dir + "/");
}

// An absolute part starts the path anew; empty parts are passed over.
void path_join(const ServiceCall& call) {
  const bridge::Json* parts = bridge::CommandArgs(call.message).optional_value("parts");
  std::string joined;
  bool valid = parts != nullptr && parts->is_array();
  for (size_t i = 0; valid && i < parts->size(); ++i) {
    const auto& part = (*parts)[i];
    valid = part.is_string();
    if (!valid) break;
    const auto& text = part.get_ref<const std::string&>();
    if (text.empty()) continue;
    joined = text.front() == '/' || joined.empty() ? text : platform::path_join(joined, text);
  }
  if (!valid) return call.answer->reject("argument parts must be an array of strings");
  call.answer->resolve(joined);
}

// The last component, trailing separators ignored.
void path_basename(const ServiceCall& call) {
  bridge::CommandArgs args(call.message);
  const std::string path = args.text("path");
  if (args.rejected(*call.answer)) return;
  std::string_view text = path;
  while (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
  const size_t slash = text.find_last_of('/');
  if (slash != std::string_view::npos && text.size() > 1) text.remove_prefix(slash + 1);
  call.answer->resolve(std::string(text));
}

}  // namespace rw::shell
