/*
 * Drives the free list through its global state and checks both the numbers handed out and the
 * printed chain. The table is shared by the whole process, so the tests that take cells call
 * InitFreeList first; the start-up test relies on the chain being untouched.
 */
#include "free_list.h"

#include <gtest/gtest.h>

#include "scripted_host.h"

namespace {

// The chain as PrintFreeList writes it.
std::string Chain() {
  ScriptedHost host;
  AttachConsole(host);
  PrintFreeList();
  return ScreenRow(1);
}

}  // namespace

TEST(FreeList, IsChainedBeforeTheProgramStarts) {
  EXPECT_EQ(FreeHead, 1);
  EXPECT_EQ(Chain(), "1:2:3:4:5:6:7:8:9:10:SEHOVA");
}

TEST(FreeList, RunsTheDemonstrationsFiveChains) {
  InitFreeList();
  CellNumber a = 0, b = 0, c = 0, d = 0, e = 0;
  AllocateCell(a);
  AllocateCell(b);
  AllocateCell(c);
  EXPECT_EQ(std::tie(a, b, c), std::tuple(1, 2, 3));
  EXPECT_EQ(Chain(), "4:5:6:7:8:9:10:SEHOVA");
  FreeCell(c);
  FreeCell(b);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(Chain(), "4:5:6:7:8:9:10:3:2:SEHOVA");
  // d gets 4 and e gets 5, the cells waiting longest, although 3 and 2 came back last.
  AllocateCell(d);
  AllocateCell(e);
  EXPECT_EQ(Chain(), "6:7:8:9:10:3:2:SEHOVA");
  FreeCell(a);
  FreeCell(e);
  FreeCell(d);
  EXPECT_EQ(Chain(), "6:7:8:9:10:3:2:1:5:4:SEHOVA");
}

TEST(FreeList, AnExhaustedListHandsOutZeroAndTakesCellsBack) {
  InitFreeList();
  CellNumber cells[11] = {};
  for (CellNumber& cell : cells) AllocateCell(cell);
  EXPECT_EQ(cells[9], 10);
  EXPECT_EQ(cells[10], 0) << "the eleventh gets no cell";
  EXPECT_EQ(FreeHead, 0);
  EXPECT_EQ(Chain(), "SEHOVA");
  FreeCell(cells[10]);
  EXPECT_EQ(Chain(), "SEHOVA") << "giving back 0 changes nothing";
  // With the chain empty, cell 7 becomes its head; cell 10 is then linked behind it.
  FreeCell(cells[6]);
  EXPECT_EQ(Chain(), "7:SEHOVA");
  FreeCell(cells[9]);
  EXPECT_EQ(Chain(), "7:10:SEHOVA");
}
