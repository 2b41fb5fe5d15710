// The native programs' set-up on the host their choice gives them.
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "runtime.h"

TEST(SetUpConsoleDeathTest, AProgramWhoseFinalScreenCannotBeWrittenEndsWithTheWriteError) {
  EXPECT_EXIT(
      {
        if (std::freopen("/dev/full", "w", stdout) == nullptr) std::abort();
        SetUpConsole();
        std::exit(0);
      },
      testing::ExitedWithCode(kWriteError), "^Runtime error 101 at Present\n$");
}
