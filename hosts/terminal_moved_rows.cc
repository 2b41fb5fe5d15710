/*
 * Tries every shift of the screen except none, gathers the unbroken runs of rows that match under
 * it, and keeps the runs with the greatest gain.
 */
#include "terminal_moved_rows.h"

#include <algorithm>

std::vector<MovedRows> FindMovedRows(std::span<const int> wanted, std::span<const int> shown,
                                     std::span<const bool> worth, std::size_t most) {
  std::vector<MovedRows> runs;
  auto rows = static_cast<int>(wanted.size());
  for (int by = -(rows - 1); by < rows; ++by) {
    if (by == 0) continue;
    int first = -1, gain = 0;
    // Goes one past the last row, where nothing matches, so that a run reaching the bottom is
    // closed too.
    for (int y = 0; y <= rows; ++y) {
      bool matches = y < rows && y + by >= 0 && y + by < rows &&
                     wanted[static_cast<std::size_t>(y)] == shown[static_cast<std::size_t>(y + by)];
      if (matches) {
        if (first < 0) first = y;
        if (worth[static_cast<std::size_t>(y)]) ++gain;
        continue;
      }
      // Rows not worth moving may lengthen a run but cannot make one alone.
      if (first >= 0 && gain > 0) runs.push_back({by, first, y - 1, gain});
      first = -1;
      gain = 0;
    }
  }
  // Runs of equal gain come in no particular order.
  std::sort(runs.begin(), runs.end(), [](const MovedRows& a, const MovedRows& b) { return a.gain > b.gain; });
  if (runs.size() > most) runs.resize(most);
  return runs;
}
