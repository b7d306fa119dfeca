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

// Gives the threshold to the processes WebKit starts from now on, and FFmpeg and the other
// children of spawn_child the environment as it was. Call before GTK starts its threads.
void keep_web_process_heap_small();

}  // namespace rw::shell
