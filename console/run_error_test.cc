/*
 * Drives the stops and the pending input/output error on a test host. EXPECT_EXIT runs each
 * stopping statement in a child process and matches its exit status and standard error, so the
 * test's own process goes on with its console and pending error unchanged. That error is global,
 * so a test must leave none behind.
 */
#include "run_error.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "scripted_host.h"

namespace {

void FailInARoutine() { RunError(201); }

}  // namespace

TEST(RunErrorDeathTest, WritesTheCodeAndTheFailingRoutineAndExitsWithTheCode) {
  ScriptedHost host;
  StartConsole(host);
  EXPECT_EXIT(FailInARoutine(), testing::ExitedWithCode(201),
              "^Runtime error 201 at FailInARoutine\n$");
}

namespace {

// A host whose output is broken: showing the final screen fails.
class BrokenOutputHost : public ScriptedHost {
 public:
  void Finish(const Console&) override {
    std::fputs("finishing\n", stderr);
    // The first stop has already marked the console as finishing, so this second one prints both
    // messages and exits at once with 101, replacing the first status.
    RunError(kWriteError);
  }
};

}  // namespace

TEST(RunErrorDeathTest, AFailedFinalScreenEndsTheProgramOnceWithTheWriteError) {
  BrokenOutputHost host;
  StartConsole(host);
  EXPECT_EXIT(FailInARoutine(), testing::ExitedWithCode(kWriteError),
              "^finishing\nRuntime error 201 at FailInARoutine\nRuntime error 101 at Finish\n$");
  EXPECT_EXIT(EndOfInput(), testing::ExitedWithCode(kWriteError),
              "^finishing\n.*standard input ended.*\nRuntime error 101 at Finish\n$");
}

namespace {
SourceLocation PlaceInAnOverloadedRoutine(int, const char*) { return SourceLocation::current(); }
SourceLocation PlaceInAnOverloadedRoutine(double) { return SourceLocation::current(); }
template <int N>
SourceLocation PlaceInARoutineTemplate() { return SourceLocation::current(); }
}  // namespace

TEST(RunError, MessageNamesTheRoutineWithoutItsSignature) {
  EXPECT_EQ(LocationText(PlaceInAnOverloadedRoutine(1, "")), "PlaceInAnOverloadedRoutine");
  EXPECT_EQ(LocationText(PlaceInAnOverloadedRoutine(1.0)), "PlaceInAnOverloadedRoutine");
  EXPECT_EQ(LocationText(PlaceInARoutineTemplate<4>()), "PlaceInARoutineTemplate");
}

TEST(IoErrors, TheFirstPendingErrorStaysUntilTaken) {
  SetIoError(2);
  SetIoError(106);
  EXPECT_TRUE(IoErrorPending());
  EXPECT_EQ(IoResult(), 2);
  EXPECT_FALSE(IoErrorPending());
  EXPECT_EQ(IoResult(), 0);
}

TEST(IoErrorsDeathTest, CheckingStopsUnlessSuspended) {
  ScriptedHost host;
  StartConsole(host);
  {
    IoChecksSuspended off;
    SetIoError(5);
    // Returns without taking the error, so 5 is still there for IoResult.
    CheckIo();
    EXPECT_EQ(IoResult(), 5);
  }
  SetIoError(100);
  EXPECT_EXIT(CheckIo(), testing::ExitedWithCode(100), "Runtime error 100");
  // The child took only its own copy; 100 is still pending here and would reach later tests.
  IoResult();
}
