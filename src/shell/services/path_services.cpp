/*
 * Page services for paths, each answering through the call's responder. Argument errors from
 * ServiceArgs reject the call. Otherwise the result is a string built from the arguments, or from
 * the application's work folder.
 */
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
  // The answer always ends in a separator: a work folder of /a/b resolves as /a/b/.
  call.responder->resolve(*dir + "/");
}

// An absolute part starts the path anew; empty parts are passed over.
void path_join(ServiceCall& call) {
  ServiceArgs args(call.args);
  const std::vector<std::string> parts = args.text_list("parts");
  if (args.error()) {
    call.responder->reject(*args.error());
    return;
  }
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    // For parts ["a", "", "/b", "c"]: "a" is taken, the empty part is skipped, "/b" replaces the
    // result, and then platform::path_join combines "/b" with "c".
    joined = part.front() == '/' || joined.empty() ? part : platform::path_join(joined, part);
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
  // For "/a/b//", trimming gives "/a/b" and the last slash is at 2, so the result is "b". A lone
  // "/" keeps its size of 1 and is returned as is, and a path with no slash is returned whole.
  const size_t slash = text.find_last_of('/');
  if (slash != std::string_view::npos && text.size() > 1) text.remove_prefix(slash + 1);
  call.responder->resolve(std::string(text));
}

}  // namespace rw::shell
