#pragma once

// Debian 12's <sys/pidfd.h> lacks extern "C", so its functions do not link from C++; this calls
// the system directly.

#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

namespace rw::platform {

inline int pidfd_send_signal(int pidfd, int signal) {
  return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

}  // namespace rw::platform
