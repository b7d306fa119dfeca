#include "shell/web_process_heap.hpp"

#include <cstdlib>

#include "platform/child_environment.hpp"

namespace rw::shell {

namespace {

constexpr std::string_view kVariable = "GLIBC_TUNABLES";
constexpr std::string_view kFixedThreshold = "glibc.malloc.mmap_threshold=131072";

}  // namespace

std::string web_process_tunables(std::string_view current) {
  std::string tunables(kFixedThreshold);
  if (!current.empty()) tunables.append(":").append(current);
  return tunables;
}

void keep_web_process_heap_small() {
  const std::string name(kVariable);
  const char* current = std::getenv(name.c_str());
  const std::string before = current ? current : "";
  // An empty value sets nothing, the same as none.
  platform::set_child_variable(name, before);
  setenv(name.c_str(), web_process_tunables(before).c_str(), 1);
}

}  // namespace rw::shell
