#include "shell/web_process_heap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/child_environment.hpp"

namespace rw::shell {
namespace {

bool children_get(const std::string& entry) {
  return std::ranges::count(platform::child_environment(), entry) == 1;
}

TEST(WebProcessHeap, WebKitsProcessesGetTheThresholdAndOtherChildrenTheEnvironmentAsItWas) {
  struct Case {
    const char* before;  // nullptr: unset
    const char* for_webkit;
    const char* for_children;
  };
  const Case cases[] = {
      {nullptr, "glibc.malloc.mmap_threshold=131072", "GLIBC_TUNABLES="},
      // The user's own settings come last, so that they win.
      {"glibc.malloc.mmap_threshold=65536:glibc.malloc.arena_max=2",
       "glibc.malloc.mmap_threshold=131072:glibc.malloc.mmap_threshold=65536:glibc.malloc."
       "arena_max=2",
       "GLIBC_TUNABLES=glibc.malloc.mmap_threshold=65536:glibc.malloc.arena_max=2"},
  };
  for (const auto& c : cases) {
    if (c.before) {
      setenv("GLIBC_TUNABLES", c.before, 1);
    } else {
      unsetenv("GLIBC_TUNABLES");
    }
    keep_web_process_heap_small();
    const char* now = std::getenv("GLIBC_TUNABLES");
    EXPECT_STREQ(now, c.for_webkit) << (c.before ? c.before : "unset");
    EXPECT_TRUE(children_get(c.for_children)) << (c.before ? c.before : "unset");
  }
  unsetenv("GLIBC_TUNABLES");
}

}  // namespace
}  // namespace rw::shell
