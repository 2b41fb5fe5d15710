// Finding the rows of a new screen that the terminal shows already, some rows
// further up or down: they can be scrolled into place.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

/// Rows first to last (0-based) of the new screen, shown by the terminal `by`
/// rows further down (by > 0: they moved up) or up; gain counts those of them
/// worth the scrolling.
struct MovedRows {
  int by, first, last, gain;
  bool operator==(const MovedRows&) const = default;
};

/// The runs of moved rows between two screens of as many rows, given as row
/// numbers (rows alike have the same number): wanted[y] == shown[y + by] all
/// along each run, which holds at least one row that worth names. The best
/// `most` of them, the greatest gain first.
std::vector<MovedRows> FindMovedRows(std::span<const int> wanted, std::span<const int> shown,
                                     std::span<const bool> worth, std::size_t most);
