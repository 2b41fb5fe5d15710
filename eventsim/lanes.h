// Two lanes of 80 cells along which events travel one cell per tick, entering
// at cell 1 and dropping out past cell 80.
#pragma once

#include <array>
#include <cstdint>

/// Cells in one lane.
constexpr int kLaneLength = 80;

/// One cell of a lane.
struct LaneCell {
  std::int16_t Value;  ///< the time of the event in the cell
  bool Empty;          ///< true when the cell holds no event
};

/// One lane; cell c (1 to 80) is element c - 1.
using Lane = std::array<LaneCell, kLaneLength>;

/// Lane 0 carries the events of kind K, lane 1 those of kind N.
using Lanes = std::array<Lane, 2>;

/// Marks every cell of both lanes empty, leaving the values.
void ClearLanes(Lanes& lanes);

/// True when the entry cell of the lane (0 or 1) is empty.
bool EntryFree(const Lanes& lanes, int lane);

/// True when no cell of either lane holds an event.
bool LanesEmpty(const Lanes& lanes);

/// Puts an event with the value into the entry cell of the lane (0 or 1).
void PlaceAtEntry(Lanes& lanes, int lane, std::int16_t value);

/// Moves every cell of both lanes one place towards cell 80; what stood in
/// cell 80 drops out and each entry cell becomes an empty cell of value 0.
void ShiftLanes(Lanes& lanes);
