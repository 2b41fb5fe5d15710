/*
 * Runs FindMovedRows on small screens given as row numbers and compares the whole list of runs,
 * order included.
 */
#include "terminal_moved_rows.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(FindMovedRows, FindsTheRunsOfRowsShownFurtherUpOrDown) {
  struct MovedCase {
    std::string name;
    std::vector<int> wanted, shown;
    std::vector<bool> worth;
    std::size_t most;
    // Each is by, first, last, gain: {1, 0, 2, 3} says that rows 0 to 2 are shown one row further
    // down, all three worth moving.
    std::vector<MovedRows> runs;
  };
  const bool all = true;
  const MovedCase cases[] = {
      {"nothing moved", {1, 2, 3, 4}, {1, 2, 3, 4}, {all, all, all, all}, 3, {}},
      {"all up a row, one row new", {2, 3, 4, 9}, {1, 2, 3, 4}, {all, all, all, all}, 3, {{1, 0, 2, 3}}},
      {"all down two rows", {8, 9, 1, 2}, {1, 2, 3, 4}, {all, all, all, all}, 3, {{-2, 2, 3, 2}}},
      {"a run in the middle, the rows around in place", {1, 3, 4, 4}, {1, 2, 3, 4}, {false, all, all, false}, 3,
       {{1, 1, 2, 2}}},
      {"rows not worth moving make no run of their own", {2, 3, 4, 9}, {1, 2, 3, 4}, {false, false, false, all}, 3,
       {}},
      {"the greatest gain first, as many as asked",
       {5, 6, 7, 1, 2},
       {1, 2, 5, 6, 7},
       {all, all, all, all, all},
       1,
       {{2, 0, 2, 3}}},
  };
  for (const MovedCase& moved : cases) {
    SCOPED_TRACE(moved.name);
    // A std::vector<bool> packs its bits and cannot be viewed as a span of bool, so the flags are
    // copied; a case may have at most eight rows.
    bool worth[8] = {};
    for (std::size_t i = 0; i < moved.worth.size(); ++i) worth[i] = moved.worth[i];
    EXPECT_EQ(FindMovedRows(moved.wanted, moved.shown, std::span<const bool>(worth, moved.worth.size()), moved.most),
              moved.runs);
  }
}

}  // namespace
