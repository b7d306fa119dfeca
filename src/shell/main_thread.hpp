#pragma once

#include <functional>

namespace rw::shell {

// Queues `task` to run on the GTK main thread. Callable from any thread.
void run_on_main_thread(std::function<void()> task);

}  // namespace rw::shell
