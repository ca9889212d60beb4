// The main of the test programs that need nothing else set up: GoogleTest's own, with standard
// output and standard error unbuffered, so that a test that hangs until CTest's timeout has shown
// everything it printed up to there.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
