// The main of test programs whose every test runs in the tests' virtual desktop.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/tests/helpers/virtual_desktop.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!cadrelle::testing::JoinTestDesktop()) {
    std::fprintf(stderr, "the tests' virtual desktop could not be joined (error %lu)\n", ::GetLastError());
    return 1;
  }
  return RUN_ALL_TESTS();
}
