// The main of test programs whose every test runs in a virtual desktop with Wine's taskbar and
// notification area: the notification-area tests, where the hook library's global hooks, the
// stand-in center and the hooked program all live (Wine keeps global hooks and message-only
// windows per desktop), and the center's own icon seen on the taskbar. The process joins the
// desktop as a whole (virtual_desktop.h).
#include <gtest/gtest.h>

#include <cstdio>

#include "support/tests/helpers/virtual_desktop.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!cadrelle::testing::JoinTestDesktop(cadrelle::testing::kShellTestDesktopName, true)) {
    std::fprintf(stderr, "the tests' shell desktop could not be joined (error %lu)\n", ::GetLastError());
    return 1;
  }
  return RUN_ALL_TESTS();
}
