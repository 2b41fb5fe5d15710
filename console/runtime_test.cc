#include "runtime.h"

#include <gtest/gtest.h>

#include "heap.h"
#include "random.h"
#include "scripted_host.h"

namespace {

void FailInARoutine() { RunError(201); }

}  // namespace

TEST(RunErrorDeathTest, WritesTheCodeAndTheFailingRoutineAndExitsWithTheCode) {
  ScriptedHost host;
  AttachConsole(host);
  EXPECT_EXIT(FailInARoutine(), testing::ExitedWithCode(201),
              "^Runtime error 201 at FailInARoutine\n$");
}

namespace {
SourceLocation PlaceInAnOverloadedRoutine(int, const char*) { return SourceLocation::current(); }
SourceLocation PlaceInAnOverloadedRoutine(double) { return SourceLocation::current(); }
}  // namespace

namespace {

// A host whose output is broken: showing the final screen fails.
class BrokenOutputHost : public ScriptedHost {
 public:
  void Finish(const Console&) override {
    std::fputs("finishing\n", stderr);
    RunError(kWriteError);
  }
};

}  // namespace

TEST(RunErrorDeathTest, AFailedFinalScreenEndsTheProgramOnceWithTheWriteError) {
  BrokenOutputHost host;
  AttachConsole(host);
  EXPECT_EXIT(FailInARoutine(), testing::ExitedWithCode(kWriteError),
              "^finishing\nRuntime error 201 at FailInARoutine\nRuntime error 101 at Finish\n$");
  EXPECT_EXIT(EndOfInput(), testing::ExitedWithCode(kWriteError),
              "^finishing\n.*standard input ended.*\nRuntime error 101 at Finish\n$");
}

TEST(RunErrorDeathTest, AProgramWhoseFinalScreenCannotBeWrittenEndsWithTheWriteError) {
  EXPECT_EXIT(
      {
        if (std::freopen("/dev/full", "w", stdout) == nullptr) std::abort();
        SetUpConsole();
        std::exit(0);
      },
      testing::ExitedWithCode(kWriteError), "^Runtime error 101 at Present\n$");
}

TEST(RunError, MessageNamesTheRoutineWithoutItsSignature) {
  EXPECT_EQ(LocationText(PlaceInAnOverloadedRoutine(1, "")), "PlaceInAnOverloadedRoutine");
  EXPECT_EQ(LocationText(PlaceInAnOverloadedRoutine(1.0)), "PlaceInAnOverloadedRoutine");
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
  AttachConsole(host);
  {
    IoChecksSuspended off;
    SetIoError(5);
    CheckIo();
    EXPECT_EQ(IoResult(), 5);
  }
  SetIoError(100);
  EXPECT_EXIT(CheckIo(), testing::ExitedWithCode(100), "Runtime error 100");
  IoResult();
}

TEST(Random, FollowsTheLinearCongruentialGenerator) {
  RandomSeed() = 0;
  EXPECT_EQ(RandomBelow(65535), 0);
  EXPECT_EQ(RandomBelow(65535), 2056);
  EXPECT_EQ(RandomBelow(65535), 56428);
  EXPECT_EQ(RandomBelow(65535), 13276);
  EXPECT_EQ(RandomSeed(), 870078620u);
  for (int i = 0; i < 1000; ++i) EXPECT_LT(RandomBelow(3), 3);
  EXPECT_EQ(RandomBelow(0), 0);
}

TEST(Heap, ReleasedBlocksComeBackWhole) {
  ResetHeap();
  std::size_t start = HeapAvailable();
  EXPECT_EQ(start, kHeapCapacity);
  std::vector<void*> blocks;
  for (int i = 0; i < 1000; ++i) blocks.push_back(HeapAllocate(24));
  EXPECT_LT(HeapAvailable(), start - 24000 + 1);
  for (std::size_t i = 0; i < blocks.size(); i += 2) HeapRelease(blocks[i], 24);
  for (std::size_t i = 1; i < blocks.size(); i += 2) HeapRelease(blocks[i], 24);
  EXPECT_EQ(HeapAvailable(), start);
  void* whole = HeapAllocate(kHeapCapacity);
  HeapRelease(whole, kHeapCapacity);
}

TEST(HeapDeathTest, FullHeapAndBadReleasesStopTheProgram) {
  ScriptedHost host;
  AttachConsole(host);
  ResetHeap();
  EXPECT_EXIT(
      {
        for (;;) HeapAllocate(1000);
      },
      testing::ExitedWithCode(203), "Runtime error 203");
  EXPECT_EXIT(HeapRelease(nullptr, 24), testing::ExitedWithCode(204), "Runtime error 204");
  void* block = HeapAllocate(24);
  EXPECT_EXIT(HeapRelease(block, 36), testing::ExitedWithCode(204), "Runtime error 204");
  int outside = 0;
  EXPECT_EXIT(HeapRelease(&outside, 4), testing::ExitedWithCode(204), "Runtime error 204");
  HeapRelease(block, 24);
  EXPECT_EXIT(HeapRelease(block, 24), testing::ExitedWithCode(204), "Runtime error 204");
}
