// The steps of sparsematrix's whole sequence: at every step each matrix's row
// and column lists, read from the recorded heads and nodes, are the ascending,
// cross-linked lists of its stored elements, and the elements are those the
// test sequence builds at that point.
#include "sparsematrix_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "recorded_run.h"

namespace {

using Cells = std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t>;

// The "ref" text of a recorded pointer is the key of its node in the step's heap object. A null
// pointer names no node, so the walks below test for kNull before calling this.
const JsonValue& Node(const JsonValue& step, const JsonValue& pointer) { return step["heap"][pointer["ref"].text]; }

// The stored elements of a matrix, walking its row lists; checks on the way
// that the lists hold their own rows and columns in ascending order, that the
// column lists reach the same nodes, and that no node holds the default
// (unless compressing).
Cells Stored(const JsonValue& step, const std::string& name, std::set<std::string>& reached, bool compressing) {
  const JsonValue& matrix = step["globals"][name];
  Cells cells;
  std::int64_t default_value = matrix.Field("DefaultValue").number;
  for (std::int64_t row = 1; row <= 100; ++row) {
    // Columns count from 1, so starting at 0 lets the first node pass the strict comparison below,
    // while a repeated or falling column in the same row fails it.
    std::int64_t column = 0;
    for (const JsonValue* at = &matrix.Field("RowHeads").At(row); at->kind != JsonValue::Kind::kNull;
         at = &Node(step, *at).Field("NextInRow")) {
      const JsonValue& node = Node(step, *at);
      // The set belongs to the caller, who may pass the same one for several matrices, so a node
      // linked into two rows or shared between two matrices fails here as well.
      EXPECT_TRUE(reached.insert((*at)["ref"].text).second) << name << " node reached twice";
      EXPECT_EQ(node.Field("Row").number, row) << name;
      EXPECT_GT(node.Field("Column").number, column) << name << " row " << row;
      column = node.Field("Column").number;
      if (!compressing) {
        EXPECT_NE(node.Field("Value").number, default_value) << name;
      }
      cells[{row, column}] = node.Field("Value").number;
    }
  }
  // Rows must rise strictly within a column and each node must lie in its own column, so no cell
  // is counted twice. As each counted cell must also be known from the rows, equal totals mean
  // that both sets of lists cover the same cells; a node missing from its column list would leave
  // the count one short.
  std::size_t by_columns = 0;
  for (std::int64_t column = 1; column <= 100; ++column) {
    std::int64_t row = 0;
    for (const JsonValue* at = &matrix.Field("ColumnHeads").At(column); at->kind != JsonValue::Kind::kNull;
         at = &Node(step, *at).Field("NextInColumn")) {
      const JsonValue& node = Node(step, *at);
      EXPECT_EQ(node.Field("Column").number, column) << name;
      EXPECT_GT(node.Field("Row").number, row) << name << " column " << column;
      row = node.Field("Row").number;
      EXPECT_TRUE(cells.contains({row, column})) << name;
      ++by_columns;
    }
  }
  EXPECT_EQ(by_columns, cells.size()) << name;
  return cells;
}

RecordedRun WholeSequence() {
  return RunRecordedScript(RECORDING_PROGRAM, "sparsematrix", "whole_sequence.keys");
}

// Cells (r, c) for which keep(r, c) holds, of value value(r, c), on order 5.
template <typename Keep, typename Value>
Cells Pattern(Keep keep, Value value) {
  // Cells that keep rejects are absent, not zero, just as an unstored element has no entry in what
  // Stored returns, so the two maps can be compared directly.
  Cells cells;
  for (std::int64_t r = 1; r <= 5; ++r)
    for (std::int64_t c = 1; c <= 5; ++c)
      if (keep(r, c)) cells[{r, c}] = value(r, c);
  return cells;
}

}  // namespace

TEST(SparsematrixSteps, EveryStepHoldsCrossLinkedAscendingListsOfExactlyTheHeapsNodes) {
  RecordedRun run = WholeSequence();
  ASSERT_EQ(run.status, 0);
  ASSERT_FALSE(run.steps.empty());
  EXPECT_EQ(run.steps[0]["globals"].Names(), (std::vector<std::string>{"m", "m1", "m2", "n", "i", "j", "s"}));
  bool compressing = false;
  for (std::size_t k = 0; k < run.steps.size(); ++k) {
    // The flag changes before the step is checked: the fill step already shows nodes holding the
    // default, and the drop step must already be rid of them.
    if (run.labels[k] == "FillEveryCell(m)") compressing = true;
    if (run.labels[k] == "DropDefaultNodes(m)") compressing = false;
    std::set<std::string> reached;
    for (const char* name : {"m", "m1", "m2"}) Stored(run.steps[k], name, reached, compressing);
    // Each heap entry has to be reached from some row head, so a node that was unlinked but not
    // released shows up as a surplus here.
    EXPECT_EQ(reached.size(), run.steps[k]["heap"].members.size()) << run.labels[k] << " step " << k;
  }
  EXPECT_EQ(std::count(run.labels.begin(), run.labels.end(), "WaitKey()"), 38);
}

TEST(SparsematrixSteps, TheMatricesAreThoseOfTheTestSequenceAtEachStage) {
  RecordedRun run = WholeSequence();
  // A fresh set for each call lets the same matrix be read at many steps without its nodes
  // counting as reached twice. Compressing is passed as true because the filled stages hold
  // default values on purpose.
  auto stored = [&](std::size_t k, const char* name) {
    std::set<std::string> reached;
    return Stored(run.steps[k], name, reached, true);
  };
  auto none = [](std::int64_t, std::int64_t) { return false; };
  auto zero = [](std::int64_t, std::int64_t) { return 0; };
  auto lower = [](std::int64_t r, std::int64_t c) { return c <= r; };
  auto upper = [](std::int64_t r, std::int64_t c) { return c > r; };
  auto tens = [](std::int64_t r, std::int64_t c) { return 10 * r + c; };
  auto one = [](std::int64_t, std::int64_t) { return 1; };

  std::vector<std::size_t> diagonal, triangle, ones, fills, drops;
  // Rebuilds the label of an assignment, for example "SetElement(m, 3, 2, 32)" for row 3, column 2
  // of the triangle.
  auto call = [](const char* matrix, std::int64_t r, std::int64_t c, std::int64_t v) {
    return "SetElement(" + std::string(matrix) + ", " + std::to_string(r) + ", " + std::to_string(c) + ", " +
           std::to_string(v) + ")";
  };
  for (std::size_t k = 0; k < run.labels.size(); ++k) {
    for (std::int64_t r = 1; r <= 5; ++r) {
      if (run.labels[k] == call("m1", r, r, r)) diagonal.push_back(k);
      for (std::int64_t c = 1; c <= 5; ++c) {
        if (run.labels[k] == call("m", r, c, 10 * r + c)) triangle.push_back(k);
        if (run.labels[k] == call("m", r, c, 1)) ones.push_back(k);
      }
    }
    if (run.labels[k] == "FillEveryCell(m)") fills.push_back(k);
    if (run.labels[k] == "DropDefaultNodes(m)") drops.push_back(k);
  }
  // These counts are asserted, not just expected, because the fixed indices below rely on them. On
  // order 5 the triangle with its diagonal has 1 + 2 + 3 + 4 + 5 = 15 cells, and the part above it
  // has 10.
  ASSERT_EQ(diagonal.size(), 5u);
  ASSERT_EQ(triangle.size(), 15u);
  ASSERT_EQ(ones.size(), 10u);
  ASSERT_EQ(fills.size(), 2u);
  ASSERT_EQ(drops.size(), 2u);

  // Element (1, 1) of m1 equals its default and takes no node.
  EXPECT_EQ(stored(diagonal[0], "m1"), Pattern(none, zero));
  EXPECT_EQ(stored(diagonal[4], "m1"), Pattern([](auto r, auto c) { return r == c && r > 1; }, [](auto r, auto) { return r; }));
  EXPECT_EQ(stored(diagonal[4], "m2"), Pattern(none, zero));
  for (std::size_t k = 0; k < triangle.size(); ++k) EXPECT_EQ(stored(triangle[k], "m").size(), k + 1);
  EXPECT_EQ(stored(triangle[14], "m"), Pattern(lower, tens));

  // The fill stores every cell; the first compression keeps 0, the second takes 1.
  EXPECT_EQ(stored(fills[0], "m"), Pattern([](auto, auto) { return true; }, [&](auto r, auto c) { return c <= r ? tens(r, c) : 0; }));
  EXPECT_EQ(stored(drops[0], "m"), Pattern(lower, tens));
  EXPECT_EQ(run.steps[drops[0]]["globals"]["m"].Field("DefaultValue").number, 0);
  Cells both = Pattern(lower, tens);
  for (const auto& [at, value] : Pattern(upper, one)) both[at] = value;
  EXPECT_EQ(stored(ones[9], "m"), both);
  // With 1 as the default the ten ones above the diagonal lose their nodes, and the fifteen other
  // elements, all 11 or more, keep theirs.
  EXPECT_EQ(stored(drops[1], "m"), Pattern(lower, tens));
  EXPECT_EQ(run.steps[drops[1]]["globals"]["m"].Field("DefaultValue").number, 1);
  EXPECT_EQ(run.steps.back()["globals"]["s"].number, 2);
}

TEST(SparsematrixSteps, TheNewDefaultIsTheTallysMostFrequentValueTheFirstMetOnATie) {
  RecordedRun run = WholeSequence();
  std::vector<std::int64_t> chosen;
  for (std::size_t k = 0; k < run.steps.size(); ++k) {
    if (!run.labels[k].starts_with("m.DefaultValue := ")) continue;
    const JsonValue& tally = run.steps[k]["facts"]["Tally"];
    ASSERT_EQ(tally.kind, JsonValue::Kind::kObject) << run.labels[k];
    std::int64_t cells = 0, best_value = 0, best_count = 0;
    std::set<std::int64_t> values;
    for (const JsonValue& entry : tally["entries"].items) {
      cells += entry["count"].number;
      EXPECT_TRUE(values.insert(entry["value"].number).second) << "a value tallied twice";
      // The strict comparison keeps the earlier entry on a tie. In the first tally 0 counts 10 and
      // the fifteen triangle values count 1 each, so 0 wins with 10 of 25.
      if (entry["count"].number > best_count) {
        best_count = entry["count"].number;
        best_value = entry["value"].number;
      }
    }
    // The whole 5 x 5 matrix, every place filled before the tally.
    EXPECT_EQ(cells, 25);
    EXPECT_EQ(tally["best"]["value"].number, best_value);
    EXPECT_EQ(tally["best"]["count"].number, best_count);
    EXPECT_EQ(run.labels[k], "m.DefaultValue := " + std::to_string(best_value));
    EXPECT_EQ(run.steps[k]["globals"]["m"].Field("DefaultValue").number, best_value);
    chosen.push_back(best_value);
  }
  // This also catches a run in which no label matched, since the loop would then have checked
  // nothing and chosen would be empty.
  EXPECT_EQ(chosen, (std::vector<std::int64_t>{0, 1}));
}
