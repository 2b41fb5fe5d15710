// The steps of specmatrix's recorded runs: the packed blocks hold what the
// grids on the screen show, through the address functions of their kinds;
// the conversions and the arithmetic fill M as their screens say; a released
// block leaves the heap. And a real is shown with its exact value and bytes.
#include "specmatrix_steps.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "piped_host.h"
#include "real6.h"
#include "recorded_run.h"

namespace {

using Grid = std::array<std::array<double, 3>, 3>;

// The tests that need a run call this for themselves, so none of them depends on another's
// recording.
RecordedRun RunWith(const std::string& keys) {
  return RunRecordedScript(RECORDING_PROGRAM, "specmatrix", keys);
}

// Reads the decimal text back as a double. The elements compared through this are small enough
// numbers for the grids to be compared with exact equality. A wrong type is reported, but reading
// goes on.
double ValueOf(const JsonValue& real) {
  EXPECT_EQ(real["type"].text, "Real6");
  return std::strtod(real.Field("value").text.c_str(), nullptr);
}

// A special matrix as its block gives it, position by position through the
// indices its address function gives.
Grid SpecialGrid(const JsonValue& step, const std::string& name) {
  // Follows the chain a reader of the record would: the matrix's reference names the heap entry,
  // and the function's index picks the element. At counts from the block's own base, so negative
  // indices work, and off-diagonal positions of a diagonal matrix all read index 0.
  const JsonValue& matrix = step["globals"][name];
  const JsonValue& block = step["heap"][matrix.Field("storage")["ref"].text];
  const JsonValue& indices = matrix.Field("address").Field("indices");
  Grid grid{};
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 3; ++c) grid[r][c] = ValueOf(block.At(indices.items[r].items[c].number));
  return grid;
}

// The recorded arrays are numbered from 1 and the Grid from 0, hence the shift by one on the left
// side alone.
Grid SquareGrid(const JsonValue& step) {
  Grid grid{};
  for (std::int64_t r = 1; r <= 3; ++r)
    for (std::int64_t c = 1; c <= 3; ++c)
      grid[r - 1][c - 1] = ValueOf(step["globals"]["MatrixM"].Field("elements").At(r).At(c));
  return grid;
}

// The grid printed under the last line of the frame that reads caption.
Grid PrintedGrid(const RecordedRun& run, const JsonValue& step, const std::string& caption) {
  // The step names its frame by number, so the grid is read from the screen that belongs to the
  // same moment as the step's globals.
  std::istringstream lines(FrameText(run.recording.frames[static_cast<std::size_t>(step["frame"].number)].screen));
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  Grid grid{};
  // Searches upwards because an earlier grid under the same caption may still be on the screen.
  // The decrement sits in the condition so that the unsigned counter stops at 0 without wrapping.
  for (std::size_t at = rows.size(); at-- > 0;) {
    if (rows[at] != caption) continue;
    // Stops at the end of the screen; rows that are not there stay 0. A caption that is not found
    // likewise leaves a grid of zeros, which then differs from a matrix with any nonzero element.
    for (std::size_t r = 0; r < 3 && at + 1 + r < rows.size(); ++r) {
      std::istringstream numbers(rows[at + 1 + r]);
      for (double& element : grid[r]) numbers >> element;
    }
    break;
  }
  return grid;
}

// The step at the wait that follows the first step labelled label.
const JsonValue& WaitAfter(const RecordedRun& run, const std::string& label, std::size_t from = 0) {
  // Two scans over the labels: to the named step, then to the next key wait, by which time the
  // steps in between have run. After an AllocateSpecial, for example, the elements still have to
  // be read in. Labels and steps are used as parallel lists, so one position serves both.
  std::size_t k = from;
  while (k < run.labels.size() && run.labels[k] != label) ++k;
  while (k < run.labels.size() && run.labels[k] != "WaitKey()") ++k;
  // Static, since the function returns a reference and this value must outlive the call. It is
  // what a label that was not found gives; otherwise the reference points into run, which must
  // stay alive.
  static const JsonValue none;
  return k < run.steps.size() ? run.steps[k] : none;
}

// Integer arithmetic as the address functions write it: + - * / and brackets,
// / truncating; "(-2)" a negative number.
struct Arithmetic {
  // A recursive descent over one shared position: Sum calls Product, Product calls Primary, and
  // Primary calls Sum inside brackets, which gives * and / their precedence. The text must be well
  // formed and outlive the object, because it is a view and Primary reads a character without
  // testing for the end.
  std::string_view text;
  std::size_t at = 0;
  void Blanks() {
    while (at < text.size() && text[at] == ' ') ++at;
  }
  // Gives a bracketed sum or a number. A minus is a sign only here, where an operand is expected;
  // after an operand Sum takes it as subtraction. So "0 - (-2)" is 2.
  std::int64_t Primary() {
    Blanks();
    if (text[at] == '(') {
      ++at;
      std::int64_t value = Sum();
      Blanks();
      ++at;  // ')'
      return value;
    }
    bool negative = text[at] == '-';
    if (negative) ++at;
    std::int64_t value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') value = value * 10 + (text[at++] - '0');
    return negative ? -value : value;
  }
  // Works from left to right, which matters for the truncating division: "3 * (3 - 1) / 2" is 6 /
  // 2 = 3. Blanks runs before each test of the loop so that the operator is looked for past the
  // spaces.
  std::int64_t Product() {
    std::int64_t value = Primary();
    for (Blanks(); at < text.size() && (text[at] == '*' || text[at] == '/'); Blanks()) {
      char op = text[at++];
      std::int64_t next = Primary();
      value = op == '*' ? value * next : value / next;
    }
    return value;
  }
  // Stops at a closing bracket or at the end, leaving the bracket for Primary to step over. "1 + 1
  // - (3 + 1)" gives 2 - 4 = -2.
  std::int64_t Sum() {
    std::int64_t value = Product();
    for (Blanks(); at < text.size() && (text[at] == '+' || text[at] == '-'); Blanks()) {
      char op = text[at++];
      std::int64_t next = Product();
      value = op == '+' ? value + next : value - next;
    }
    return value;
  }
};

}  // namespace

TEST(SpecmatrixSteps, BlocksHoldWhatTheScreensPrintThroughTheirAddressFunctions) {
  RecordedRun run = RunWith("diagonal_hankel.keys");
  ASSERT_EQ(run.status, 0);
  // Compared as a list, so the order in which the globals are written is checked along with their
  // names.
  EXPECT_EQ(run.steps[0]["globals"].Names(), (std::vector<std::string>{"FirstMatrix", "SecondMatrix", "MatrixM"}));
  const JsonValue& first = WaitAfter(run, "AllocateSpecial(FirstMatrix, Diagonal)");
  EXPECT_EQ(SpecialGrid(first, "FirstMatrix"), PrintedGrid(run, first, "Az első mátrix, amit beírt:"));
  EXPECT_EQ(SpecialGrid(first, "FirstMatrix"), (Grid{{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}}));
  // The six bytes as the record stores them: exponent 129, then fraction and sign.
  const JsonValue& one = first["heap"][first["globals"]["FirstMatrix"].Field("storage")["ref"].text].At(1);
  EXPECT_EQ(one.Field("value").text, "1");
  EXPECT_EQ(one.Field("bytes").text, "810000000000");
  const JsonValue& second = WaitAfter(run, "ReadKindName(SecondMatrix)");
  EXPECT_EQ(SpecialGrid(second, "SecondMatrix"), PrintedGrid(run, second, "A második mátrix, amit beírtál:"));

  // The round trip: the full matrix must equal the packed one, and after it is packed again the
  // new block must give the same grid, both on the screen and through the address function.
  const JsonValue& square = WaitAfter(run, "SpecialToSquare(SecondMatrix, MatrixM)");
  EXPECT_EQ(SquareGrid(square), SpecialGrid(square, "SecondMatrix"));
  const JsonValue& back = WaitAfter(run, "SquareToSpecial(MatrixM, SecondMatrix)");
  EXPECT_EQ(SpecialGrid(back, "SecondMatrix"), PrintedGrid(run, back, "A második mátrix:"));
  EXPECT_EQ(SpecialGrid(back, "SecondMatrix"), SquareGrid(square));
}

TEST(SpecmatrixSteps, TheArithmeticFillsMWithTheSumDifferenceAndProduct) {
  RecordedRun run = RunWith("diagonal_hankel.keys");
  std::vector<std::size_t> applied;
  // Each operation under its own name.
  for (std::size_t k = 0; k < run.labels.size(); ++k)
    for (const char* operation : {"AddSpecial", "SubtractSpecial", "MultiplySpecial"})
      if (run.labels[k] == std::string(operation) + "(FirstMatrix, SecondMatrix, MatrixM)") applied.push_back(k);
  // Fatal on purpose, since the lines below index three entries.
  ASSERT_EQ(applied.size(), 3u);
  EXPECT_EQ(run.labels[applied[0]], "AddSpecial(FirstMatrix, SecondMatrix, MatrixM)");
  EXPECT_EQ(run.labels[applied[2]], "MultiplySpecial(FirstMatrix, SecondMatrix, MatrixM)");
  // The number n stands for the operation in the order of the run: 0 the sum, 1 the difference, 2
  // the product.
  for (std::size_t n = 0; n < 3; ++n) {
    const JsonValue& step = run.steps[applied[n]];
    // Operands and result are taken from the same step, so nothing that happens later can disturb
    // the comparison. The expected grid starts at zero because the product is added up in it.
    Grid a = SpecialGrid(step, "FirstMatrix"), b = SpecialGrid(step, "SecondMatrix"), expected{};
    for (std::size_t r = 0; r < 3; ++r) {
      for (std::size_t c = 0; c < 3; ++c) {
        if (n == 0) expected[r][c] = a[r][c] + b[r][c];
        if (n == 1) expected[r][c] = a[r][c] - b[r][c];
        // The condition on n keeps this loop from running for the sum and the difference, whose
        // value is already complete.
        for (std::size_t k = 0; n == 2 && k < 3; ++k) expected[r][c] += a[r][k] * b[k][c];
      }
    }
    EXPECT_EQ(SquareGrid(step), expected) << "operation " << n;
  }
}

TEST(SpecmatrixSteps, EveryKindsBlockStartsAtItsIndexBaseAndItsFunctionGivesItsGrid) {
  // The index at each of the nine positions, row by row, the column changing fastest. The third
  // entry of UpperAddress, 3, belongs to row 1, column 3.
  const std::map<std::string, std::vector<std::int64_t>> grids = {
      {"DiagonalAddress", {1, 0, 0, 0, 2, 0, 0, 0, 3}},   {"UpperAddress", {1, 2, 3, 0, 4, 5, 0, 0, 6}},
      {"LowerAddress", {1, 0, 0, 2, 3, 0, 4, 5, 6}},      {"SymmetricAddress", {1, 2, 4, 2, 3, 5, 4, 5, 6}},
      {"ToeplitzAddress", {0, -1, -2, 1, 0, -1, 2, 1, 0}}, {"HankelAddress", {-2, -1, 0, -1, 0, 1, 0, 1, 2}},
  };
  // kind: first index, slots
  const std::pair<std::int64_t, std::size_t> blocks[] = {{0, 4}, {0, 7}, {0, 7}, {1, 6}, {-2, 5}, {-2, 5}};
  // Counts the functions met, so that the test cannot pass merely because the recordings held no
  // matrix to check.
  std::map<std::string, int> seen;
  for (const char* keys : {"diagonal_hankel.keys", "input_rules.keys", "input_ends.keys"}) {
    RecordedRun run = RunWith(keys);
    for (const JsonValue& step : run.steps) {
      for (const char* name : {"FirstMatrix", "SecondMatrix"}) {
        const JsonValue& matrix = step["globals"][name];
        // A matrix that has not been given a function yet has nothing to compare.
        if (matrix.Field("address").kind == JsonValue::Kind::kNull) continue;
        std::string function = matrix.Field("address").Field("name").text;
        std::vector<std::int64_t> indices;
        for (const JsonValue& row : matrix.Field("address").Field("indices").items)
          for (const JsonValue& index : row.items) indices.push_back(index.number);
        // The lookup throws for a name that is not in the table, so an unknown function fails the
        // test too.
        EXPECT_EQ(indices, grids.at(function)) << function;
        ++seen[function];
        // A released matrix keeps its function, so its indices are still checked above; there is
        // just no block to measure.
        if (matrix.Field("storage").kind == JsonValue::Kind::kNull) continue;
        const JsonValue& block = step["heap"][matrix.Field("storage")["ref"].text];
        // Indexed by the kind code, so the rows of the table must stay in the order of MatrixKind.
        auto [base, slots] = blocks[matrix.Field("kind").number];
        EXPECT_EQ(block["base"].number, base) << function;
        EXPECT_EQ(block["items"].items.size(), slots) << function;
      }
    }
  }
  // UpperAddress and LowerAddress are checked wherever they turn up, but their presence in these
  // runs is not demanded here.
  for (const char* function : {"DiagonalAddress", "HankelAddress", "SymmetricAddress", "ToeplitzAddress"})
    EXPECT_TRUE(seen.contains(function)) << function << " never seen";
}

TEST(SpecmatrixSteps, AReleasedBlockLeavesTheHeapAndItsRecordKeepsKindAndFunction) {
  RecordedRun run = RunWith("diagonal_hankel.keys");
  std::size_t k = 0;
  while (k < run.labels.size() && run.labels[k] != "FreeSpecial(FirstMatrix)") ++k;
  ASSERT_LT(k, run.steps.size());
  // The state one step earlier is needed because the release sets the storage to null, and with it
  // goes the reference that tells which heap entry should have vanished.
  const JsonValue& before = run.steps[k - 1]["globals"]["FirstMatrix"];
  const JsonValue& after = run.steps[k]["globals"]["FirstMatrix"];
  EXPECT_FALSE(run.steps[k]["heap"].Has(before.Field("storage")["ref"].text));
  EXPECT_EQ(after.Field("storage").kind, JsonValue::Kind::kNull);
  EXPECT_TRUE(after.Field("error").boolean);
  EXPECT_EQ(after.Field("kind").number, before.Field("kind").number);
  EXPECT_EQ(after.Field("address").Field("name").text, before.Field("address").Field("name").text);
  // At the end of the run the heap must be empty, so the second matrix's block has to be gone as
  // well.
  EXPECT_TRUE(run.steps.back()["heap"].members.empty());
}

TEST(Real6Shown, WithItsExactDecimalValue) {
  // Real6FromParts is given a sign, an exponent of two and an integer: 5 * 2^-3 = 0.625, and -1 *
  // 2^126 is the long whole number. The last case shows that 0.1 has no exact binary form, so the
  // decimal is that of the stored value and not of the typed text.
  struct Case {
    Real6 value;
    std::string decimal;
  } cases[] = {
      {Real6{}, "0"},
      {Real6FromInteger(1), "1"},
      {Real6FromInteger(-300), "-300"},
      {*Real6FromParts(false, -3, 5), "0.625"},
      {*Real6FromParts(true, 126, 1), "-85070591730234615865843651857942052864"},
      {*ParseReal("0.1"), "0.1000000000000227373675443232059478759765625"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExactDecimal(c.value), c.decimal) << c.decimal;
  // A small magnitude, 2^-128, has 128 decimals, ending in 5.
  Real6 smallest = *Real6FromParts(false, -128, 1);
  std::string tiny = ExactDecimal(smallest);
  // Counts the digits after the point. 2^-n equals 5^n / 10^n, so it needs exactly n decimals, as
  // 2^-3 = 0.125 needs three.
  EXPECT_EQ(tiny.size() - tiny.find('.') - 1, 128u);
  EXPECT_EQ(tiny.back(), '5');
}

TEST(SpecmatrixSteps, EveryPositionsAddressCalculationIsItsFunctionsArithmeticEndingAtItsIndex) {
  std::set<std::string> seen;
  for (const char* keys : {"diagonal_hankel.keys", "input_rules.keys", "input_ends.keys"}) {
    RecordedRun run = RunWith(keys);
    for (const JsonValue& step : run.steps) {
      // Steps may lack the facts or the calculations, and those are passed over; the set of
      // functions seen guards against passing over too much.
      if (!step.Has("facts") || !step["facts"].Has("Calculations")) continue;
      for (const auto& [name, rows] : step["facts"]["Calculations"].members) {
        const JsonValue& indices = step["globals"][name].Field("address").Field("indices");
        const std::string function = step["globals"][name].Field("address").Field("name").text;
        for (std::size_t r = 0; r < 3; ++r) {
          for (std::size_t c = 0; c < 3; ++c) {
            const std::string& calculation = rows.items[r].items[c].text;
            std::int64_t index = indices.items[r].items[c].number;
            SCOPED_TRACE(calculation);
            // The call, column first, as the function takes its arguments.
            std::string call = function + "(" + std::to_string(c + 1) + ", " + std::to_string(r + 1) + ")";
            EXPECT_TRUE(calculation.starts_with(call));
            // The result follows the last equals sign or the last arrow, whichever comes later:
            // "DiagonalAddress(1, 1): 1 = 1 → 1" has both.
            std::size_t equals = calculation.rfind("= "), arrow = calculation.rfind("→ ");
            // A search that finds nothing returns the largest possible number, so a plain maximum
            // would choose the missing mark over the one that is there.
            std::size_t last = equals == std::string::npos ? arrow
                               : arrow == std::string::npos ? equals
                                                            : std::max(equals, arrow);
            ASSERT_NE(last, std::string::npos);
            // The number is taken from after the next blank rather than at a fixed distance,
            // because the arrow takes several bytes in UTF-8 and the equals sign one.
            EXPECT_EQ(std::stoll(calculation.substr(calculation.find(' ', last) + 1)), index);
            // Each arithmetic written out gives the index.
            std::size_t from = calculation.find(") = ");
            // Steps over a repeated call, as in "SymmetricAddress(3, 1) = SymmetricAddress(1, 3) =
            // 1 + 3 * (3 - 1) / 2 = 4", so that the expression starts at the arithmetic. The 4 is
            // the length of the ") = " searched for.
            while (from != std::string::npos && calculation.compare(from + 4, function.size(), function) == 0)
              from = calculation.find(") = ", from + 4);
            // A comparison such as "LowerAddress(3, 1): 3 > 1 → 0" has a colon after the call and
            // so no expression to evaluate; its index was checked above.
            if (from != std::string::npos && calculation.rfind(" = ") > from) {
              std::string expression = calculation.substr(from + 4, calculation.rfind(" = ") - from - 4);
              EXPECT_EQ(Arithmetic{expression}.Sum(), index) << expression;
              seen.insert(function);
            }
          }
        }
      }
    }
  }
  // DiagonalAddress cannot be in this list, as its text is a comparison at every position and
  // holds no arithmetic.
  for (const char* function : {"HankelAddress", "SymmetricAddress", "ToeplitzAddress", "UpperAddress"})
    EXPECT_TRUE(seen.contains(function)) << function << " never calculated";
}

TEST(SpecmatrixSteps, APositionReadNamesItsCalculationIndexAndTheSlotItFills) {
  RecordedRun run = RunWith("diagonal_hankel.keys");
  std::size_t read = 0;
  for (std::size_t k = 0; k < run.steps.size(); ++k) {
    const JsonValue& step = run.steps[k];
    // The "Address" fact comes with elements read into a special matrix; one read into MatrixM
    // does not have it.
    if (!step.Has("facts") || !step["facts"].Has("Address")) continue;
    const JsonValue& address = step["facts"]["Address"];
    SCOPED_TRACE(run.labels[k]);
    // The label gives the row first, while the calculation inside the fact names the column first.
    EXPECT_EQ(run.labels[k], "ReadElement(" + std::to_string(address["row"].number) + ", " +
                                 std::to_string(address["column"].number) + ")");
    EXPECT_EQ(address["slot"].number, address["index"].number - address["base"].number);
    const JsonValue& matrix = step["globals"][address["matrix"].text];
    EXPECT_EQ(address["function"].text, matrix.Field("address").Field("name").text);
    // The value is fetched by slot from the raw list of items, counted from 0, and not by index,
    // so that the slot number itself is put to the test.
    const JsonValue& block = step["heap"][matrix.Field("storage")["ref"].text];
    EXPECT_EQ(block["base"].number, address["base"].number);
    // The slot holds the value the sentence says was typed.
    std::string typed = block["items"].items[static_cast<std::size_t>(address["slot"].number)].Field("value").text;
    // The blank after the number keeps a typed 1 from being found at the start of a 10.
    EXPECT_NE(step["say"]["hu"].text.find("a beírt " + typed + " "), std::string::npos) << step["say"]["hu"].text;
    EXPECT_NE(step["say"]["hu"].text.find(address["calculation"].text), std::string::npos);
    ++read;
  }
  // Three diagonal elements and the five of the Hankel matrix.
  EXPECT_EQ(read, 8u);
}
