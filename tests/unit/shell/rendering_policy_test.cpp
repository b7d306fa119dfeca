/*
 * Tests acceleration_policy, which picks WebKit's hardware acceleration from whether a GPU render
 * node exists and from LIBGL_ALWAYS_SOFTWARE.
 */
#include "shell/rendering_policy.hpp"

#include <gtest/gtest.h>

namespace rw::shell {
namespace {

TEST(AccelerationPolicy, OpenGlOnlyWithAGpuThatMesaMayUse) {
  struct Case {
    bool render_node;
    const char* libgl_always_software;
    WebKitHardwareAccelerationPolicy expected;
  };
  // ALWAYS needs a render node and the variable empty, "0" or "false". "1" or "true" gives NEVER,
  // and without a render node the result is NEVER whatever the variable says.
  const Case cases[] = {
      {true, "", WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS},
      {true, "0", WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS},
      {true, "false", WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS},
      {true, "1", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER},
      {true, "true", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER},
      {false, "", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER},  // llvmpipe is all there is
      {false, "0", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(acceleration_policy(c.render_node, c.libgl_always_software), c.expected)
        << "render node " << c.render_node << ", LIBGL_ALWAYS_SOFTWARE=" << c.libgl_always_software;
  }
}

}  // namespace
}  // namespace rw::shell
