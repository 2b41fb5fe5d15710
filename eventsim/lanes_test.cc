/*
 * Checks the two lanes by setting cells, calling one operation and reading cells back by their
 * numbers from 1 to 80. Both lanes are covered, so an operation that touched the wrong one would
 * show.
 */
#include "lanes.h"

#include <gtest/gtest.h>

namespace {

// Zeroed cells have Empty false and would count as events, so ClearLanes is needed before the
// lanes are really empty.
Lanes ClearedLanes() {
  Lanes lanes{};
  ClearLanes(lanes);
  return lanes;
}

// Cell c (1 to 80) of a lane.
const LaneCell& CellOf(const Lanes& lanes, int lane, int c) { return lanes[lane][c - 1]; }

}  // namespace

TEST(Lanes, ClearLanesEmptiesEveryCellAndKeepsTheValues) {
  Lanes lanes{};
  for (Lane& lane : lanes)
    for (LaneCell& cell : lane) cell = LaneCell{42, false};
  EXPECT_FALSE(LanesEmpty(lanes));
  ClearLanes(lanes);
  EXPECT_TRUE(LanesEmpty(lanes));
  for (int lane = 0; lane < 2; ++lane) {
    EXPECT_TRUE(EntryFree(lanes, lane));
    for (int c = 1; c <= kLaneLength; ++c) {
      EXPECT_TRUE(CellOf(lanes, lane, c).Empty);
      EXPECT_EQ(CellOf(lanes, lane, c).Value, 42);
    }
  }
}

TEST(Lanes, PlaceAtEntryFillsCellOneOfThatLaneOnly) {
  for (int lane = 0; lane < 2; ++lane) {
    Lanes lanes = ClearedLanes();
    PlaceAtEntry(lanes, lane, -300);
    EXPECT_FALSE(EntryFree(lanes, lane));
    EXPECT_TRUE(EntryFree(lanes, 1 - lane));
    EXPECT_FALSE(CellOf(lanes, lane, 1).Empty);
    EXPECT_EQ(CellOf(lanes, lane, 1).Value, -300);
    EXPECT_FALSE(LanesEmpty(lanes));
  }
}

TEST(Lanes, LanesEmptySeesAnEventInAnyCellOfEitherLane) {
  for (int lane = 0; lane < 2; ++lane) {
    for (int c : {1, 2, 41, 79, 80}) {
      // Fresh lanes for each cell, so the one flag lowered below is the only thing LanesEmpty can
      // find.
      Lanes lanes = ClearedLanes();
      lanes[lane][c - 1].Empty = false;
      EXPECT_FALSE(LanesEmpty(lanes)) << lane << " " << c;
    }
  }
}

TEST(Lanes, ShiftLanesMovesCellsOnAndDropsWhatPassesCellEighty) {
  // The 7 is shifted twice and reaches cell 3; the 8 enters after the first shift and reaches cell
  // 2.
  Lanes lanes = ClearedLanes();
  PlaceAtEntry(lanes, 0, 7);
  ShiftLanes(lanes);
  PlaceAtEntry(lanes, 1, 8);
  ShiftLanes(lanes);
  EXPECT_EQ(CellOf(lanes, 0, 3).Value, 7);
  EXPECT_FALSE(CellOf(lanes, 0, 3).Empty);
  EXPECT_EQ(CellOf(lanes, 1, 2).Value, 8);
  EXPECT_FALSE(CellOf(lanes, 1, 2).Empty);
  for (int lane = 0; lane < 2; ++lane) {
    EXPECT_TRUE(CellOf(lanes, lane, 1).Empty);
    EXPECT_EQ(CellOf(lanes, lane, 1).Value, 0) << "the entry becomes value 0, empty";
  }
  EXPECT_TRUE(CellOf(lanes, 0, 2).Empty);

  // Two shifts are done, so 77 more make 79 and bring the 7 from cell 3 to 80 and the 8 from cell
  // 2 to 79.
  for (int shift = 3; shift <= kLaneLength - 1; ++shift) ShiftLanes(lanes);
  EXPECT_EQ(CellOf(lanes, 0, 80).Value, 7) << "79 shifts after entering, an event stands in cell 80";
  EXPECT_FALSE(CellOf(lanes, 0, 80).Empty);
  EXPECT_EQ(CellOf(lanes, 1, 79).Value, 8);
  ShiftLanes(lanes);
  EXPECT_TRUE(CellOf(lanes, 0, 80).Empty) << "and the next shift drops it";
  EXPECT_EQ(CellOf(lanes, 1, 80).Value, 8);
  EXPECT_FALSE(LanesEmpty(lanes));
  ShiftLanes(lanes);
  EXPECT_TRUE(LanesEmpty(lanes));
  // Each shift brought a 0 in at the entry, so after 81 shifts no trace of the 7 is left in lane
  // 0.
  for (int c = 1; c <= kLaneLength; ++c) EXPECT_EQ(CellOf(lanes, 0, c).Value, 0) << c;
}
