#include "shell/web_process_heap.hpp"

#include <cstdlib>

#include "platform/child_environment.hpp"

namespace rw::shell {

namespace {

constexpr std::string_view kTunablesVariable = "GLIBC_TUNABLES";
constexpr std::string_view kFixedThreshold = "glibc.malloc.mmap_threshold=131072";
// bmalloc serves WebKit from the system allocator while this is set.
constexpr std::string_view kSystemAllocatorVariable = "Malloc";

void give_fixed_threshold() {
  const std::string name(kTunablesVariable);
  const char* current = std::getenv(name.c_str());
  const std::string before = current ? current : "";
  // An empty value sets nothing, the same as none.
  platform::set_child_variable(name, before);
  setenv(name.c_str(), web_process_tunables(before).c_str(), 1);
}

void give_system_allocator() {
  const std::string name(kSystemAllocatorVariable);
  // A value the user set is theirs, for every process.
  if (const char* users = std::getenv(name.c_str())) {
    platform::set_child_variable(name, users);
    return;
  }
  // Any value counts, so children that are WebKit programs themselves must not see one.
  platform::drop_child_variable(name);
  setenv(name.c_str(), "1", 1);
}

}  // namespace

std::string web_process_tunables(std::string_view current) {
  std::string tunables(kFixedThreshold);
  if (!current.empty()) tunables.append(":").append(current);
  return tunables;
}

void configure_web_process_heap() {
  give_fixed_threshold();
  give_system_allocator();
}

}  // namespace rw::shell
