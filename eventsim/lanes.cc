/*
 * Keeps events in two fixed arrays, where the Empty flag alone decides whether a cell is occupied,
 * whatever its Value.
 */
#include "lanes.h"

#include <algorithm>

void ClearLanes(Lanes& lanes) {
  for (Lane& lane : lanes)
    for (LaneCell& cell : lane) cell.Empty = true;
}

bool EntryFree(const Lanes& lanes, int lane) { return lanes[lane][0].Empty; }

bool LanesEmpty(const Lanes& lanes) {
  for (int cell = 0; cell < kLaneLength; ++cell)
    if (!lanes[0][cell].Empty || !lanes[1][cell].Empty) return false;
  return true;
}

void PlaceAtEntry(Lanes& lanes, int lane, std::int16_t value) {
  lanes[lane][0] = LaneCell{value, false};
}

void ShiftLanes(Lanes& lanes) {
  for (Lane& lane : lanes) {
    // Copies from the last cell down because source and target overlap; a forward copy would
    // spread cell 1 over the whole lane.
    std::copy_backward(lane.begin(), lane.end() - 1, lane.end());
    lane[0] = LaneCell{0, true};
  }
}
