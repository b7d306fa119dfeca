#include <cstdio>

#include "setup_app.hpp"

// Headless start until the desktop shell exists: run the setup hook and end.
int main() {
  if (auto ready = rw::setup_app(nullptr); !ready) {
    std::fprintf(stderr, "Reel Wright failed to start: %s\n", ready.error().c_str());
    return 1;
  }
  return 0;
}
