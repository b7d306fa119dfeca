#include "shell/web_process_heap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/child_environment.hpp"

namespace rw::shell {
namespace {

bool children_get(const std::string& entry) {
  return std::ranges::count(platform::child_environment(), entry) == 1;
}

bool children_have(std::string_view name) {
  return std::ranges::any_of(platform::child_environment(), [&](const std::string& entry) {
    return entry.starts_with(std::string(name) + "=");
  });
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
    configure_web_process_heap();
    const char* now = std::getenv("GLIBC_TUNABLES");
    EXPECT_STREQ(now, c.for_webkit) << (c.before ? c.before : "unset");
    EXPECT_TRUE(children_get(c.for_children)) << (c.before ? c.before : "unset");
  }
  unsetenv("GLIBC_TUNABLES");
}

TEST(WebProcessHeap, WebKitsProcessesGetTheSystemAllocatorAndOtherChildrenNoTraceOfIt) {
  unsetenv("Malloc");
  configure_web_process_heap();
  EXPECT_STREQ(std::getenv("Malloc"), "1");
  // bmalloc takes any value, even an empty one, so children must not see the variable at all.
  EXPECT_FALSE(children_have("Malloc"));

  // A value the user set stays theirs, for WebKit and for the children.
  setenv("Malloc", "0", 1);
  configure_web_process_heap();
  EXPECT_STREQ(std::getenv("Malloc"), "0");
  EXPECT_TRUE(children_get("Malloc=0"));
  unsetenv("Malloc");
}

}  // namespace
}  // namespace rw::shell
