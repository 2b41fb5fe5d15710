/*
 * Checks that a fresh console forgets its predecessor, that a seed fixes the random sequence, and
 * that the heap rejoins released blocks and stops on misuse. Tests set the state they rely on
 * first, and the stops run in EXPECT_EXIT's child processes.
 */
#include "runtime.h"

#include <gtest/gtest.h>

#include "heap.h"
#include "random.h"
#include "scripted_host.h"
#include "text_io.h"

TEST(AttachConsole, StartsWithoutTypedAheadInputOrPendingErrors) {
  ScriptedHost host;
  AttachConsole(host);
  host.Type("1 2\r");
  // Leaves the 2 typed ahead; if it survived the second attach, the last read would give 2 instead
  // of 3.
  EXPECT_EQ(ReadInteger(KeyboardInput()), 1);
  SetIoError(106);
  ScriptedHost next;
  next.Type("3\r");
  AttachConsole(next);
  EXPECT_FALSE(IoErrorPending());
  EXPECT_EQ(ReadInteger(KeyboardInput()), 3);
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
  // The total alone would also match a fragmented heap; a block of full capacity fits only once
  // the pieces have merged.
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
  // The releases above ran in child processes, so the block is still held here and this one
  // succeeds.
  HeapRelease(block, 24);
  EXPECT_EXIT(HeapRelease(block, 24), testing::ExitedWithCode(204), "Runtime error 204");
}
