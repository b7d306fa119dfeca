#pragma once

#include <string>
#include <string_view>

namespace rw::shell {

// glibc raises its threshold for serving a large allocation with its own mapping each time it
// frees such a mapping, up to 32 MiB; after the web process frees its first large buffers, the
// next ones come from the main heap, which then keeps 8-17 MiB of freed pages. A fixed
// threshold (glibc's own starting value) turns that off. `current`: GLIBC_TUNABLES as it is
// ("" when unset); the user's own settings follow and so win.
std::string web_process_tunables(std::string_view current);

// Gives the threshold and the system allocator to the processes WebKit starts from now on, and
// FFmpeg and the other children of spawn_child the environment as it was. Call before GTK
// starts its threads.
//
// WebKit's own allocator keeps a scavenger thread that, for as long as the page allocates at
// least every few seconds (a status bar step, an answer to the page), wakes ten times a second
// and walks every thread's cache, and the pages it returns are faulted back in on the next
// step: a third of the web process's processor time during a batch. The page is small and ours
// alone, so the system allocator serves it as well.
void configure_web_process_heap();

}  // namespace rw::shell
