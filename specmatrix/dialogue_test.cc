/*
 * Checks the dialogue by typing scripted keys and reading back the screen, the matrices and the
 * keys left over. Screen rows show what was asked and in which order, while the leftover count
 * shows whether input was consumed exactly. Tests that allocate a matrix release it themselves,
 * and the one that measures the heap resets it first.
 */
#include "dialogue.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "heap.h"
#include "test_matrices.h"

namespace {

// The (row;column) of every element prompt on the screen, top to bottom.
std::vector<std::string> PromptsShown() {
  std::vector<std::string> prompts;
  // The rows are joined with line breaks, so several prompts on one row are all found but none can
  // match across two rows. Prompts that have scrolled off are not seen.
  std::string screen;
  for (int y = 1; y <= kScreenRows; ++y) screen += ScreenRow(y) + "\n";
  // The pattern ends in a blank and ScreenRow cuts trailing blanks, so a prompt counts only once
  // something follows it on its row.
  static const std::regex prompt("Adja meg a m\xA0trix elem\x82t \\[([0-9]);([0-9])\\]: ");
  for (auto it = std::sregex_iterator(screen.begin(), screen.end(), prompt); it != std::sregex_iterator(); ++it) {
    prompts.push_back((*it)[1].str() + ";" + (*it)[2].str());
  }
  return prompts;
}

// Expected grid row with 20 columns and a blank per number, less the final blank that ScreenRow
// would cut. It needs at least one number, none longer than 20 characters.
std::string Cells(std::initializer_list<const char*> numbers) {
  std::string row;
  for (const char* number : numbers) row += std::string(20 - std::string(number).size(), ' ') + number + " ";
  row.pop_back();
  return row;
}

}  // namespace

TEST(SpecialDialogue, KindNamesMatchAfterUpperCasingAToZOnly) {
  // Bytes above ASCII must match exactly: 0x94 is the small letter stored in the kind name, and
  // its capital 0x99 is refused. Surrounding blanks and longer words are refused as well.
  struct Case {
    const char* typed;
    int kind;  // -1: no match
  } cases[] = {
      {"diag", Diagonal},        {"Diag", Diagonal},
      {"DIAG", Diagonal},        {"fels\x94", UpperTriangular},
      {"FELS\x94", UpperTriangular}, {"FELS\x99", -1},
      {"fels\x8B", -1},          {"als\xA2", LowerTriangular},
      {"ALS\xB5", -1},           {"szim", Symmetric},
      {" SZIM", -1},             {"SZIM ", -1},
      {"", -1},                  {"ToEp", Toeplitz},
      {"hank", Hankel},          {"HANKEL", -1},
  };
  for (const Case& c : cases) {
    ScriptedHost host;
    host.Type(std::string(c.typed) + "\r");
    StartConsole(host);
    SpecialMatrix matrix{};
    // Starts from a kind that most rows do not expect, so a match that forgot to set it would
    // show.
    matrix.kind = Hankel;
    ReadKindName(matrix);
    EXPECT_EQ(matrix.error, c.kind < 0) << c.typed;
    if (c.kind >= 0) {
      EXPECT_EQ(matrix.kind, c.kind) << c.typed;
    }
    // The whole line is used up even when no name matches, so nothing leaks into the next prompt.
    EXPECT_EQ(host.KeysLeft(), 0u) << c.typed;
  }
}

TEST(SpecialDialogue, UpperCaseAsciiLeavesAccentedLettersAlone) {
  EXPECT_EQ(UpperCaseAscii("fels\x94 \x8B\x99 als\xA2 z").str(), "FELS\x94 \x8B\x99 ALS\xA2 Z");
}

TEST(SpecialDialogue, ANameThatMatchesNothingShowsTheListAndPromptAgain) {
  ScriptedHost host;
  // An empty line and a name with a leading blank both fail; the third line matches and the three
  // diagonal elements follow.
  host.Type("\r SZIM\rdiag\r1\r2\r3\r");
  StartConsole(host);
  SpecialMatrix matrix{};
  ReadSpecialMatrix("Milyen? ", matrix);
  const char* list[] = {"DIAG", "FELS\x94", "ALS\xA2", "SZIM", "TOEP", "HANK"};
  for (int attempt = 0; attempt < 3; ++attempt) {
    // An attempt takes seven rows, six names and the prompt. Three attempts and three element
    // prompts end on row 24, so nothing has scrolled.
    for (int k = 0; k < KindCount; ++k) EXPECT_EQ(ScreenRow(attempt * 7 + k + 1), list[k]) << attempt;
  }
  EXPECT_EQ(ScreenRow(7), "Milyen?");
  // Two blanks: one belongs to the prompt, the other was typed.
  EXPECT_EQ(ScreenRow(14), "Milyen?  SZIM");
  EXPECT_EQ(ScreenRow(21), "Milyen? diag");
  EXPECT_EQ(matrix.kind, Diagonal);
  EXPECT_FALSE(SpecialHasError(matrix));
  EXPECT_EQ(GridOf(matrix), (Grid{{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}}));
  FreeSpecial(matrix);
}

TEST(SpecialDialogue, ElementPromptsFollowTheInputRules) {
  // In "abc 7" the first prompt fails on abc and the repeated one takes 7 at once from the same
  // line. No new Enter is echoed, so the prompt of the next call appears on the same row. Blank
  // lines do not repeat the prompt; the reader simply moves on to the next token.
  struct Case {
    const char* name;
    const char* typed;
    std::vector<double> values;  // read by successive ReadElement calls
    std::vector<std::string> rows;  // the screen from row 1
  } cases[] = {
      {"a number", "2.5\r", {2.5}, {"Adja meg a m\xA0trix elem\x82t [2;3]: 2.5"}},
      {"letters repeat the prompt",
       "abc\r4\r",
       {4},
       {"Adja meg a m\xA0trix elem\x82t [2;3]: abc", "Adja meg a m\xA0trix elem\x82t [2;3]: 4"}},
      {"only the first number counts",
       "1 2 3\r9\r",
       {1, 9},
       {"Adja meg a m\xA0trix elem\x82t [2;3]: 1 2 3", "Adja meg a m\xA0trix elem\x82t [2;3]: 9"}},
      {"a bad token keeps the rest of its line",
       "abc 7\r8\r",
       {7, 8},
       {"Adja meg a m\xA0trix elem\x82t [2;3]: abc 7",
        "Adja meg a m\xA0trix elem\x82t [2;3]: Adja meg a m\xA0trix elem\x82t [2;3]: 8"}},
      {"blank lines are passed over",
       "\r  \r5\r",
       {5},
       {"Adja meg a m\xA0trix elem\x82t [2;3]:", "", "5"}},
      {"minus zero", "-0\r", {0}, {"Adja meg a m\xA0trix elem\x82t [2;3]: -0"}},
      {"an exponent", "1.5e1\r", {15}, {"Adja meg a m\xA0trix elem\x82t [2;3]: 1.5e1"}},
      {"a number beyond the range",
       "1e39\r-3\r",
       {-3},
       {"Adja meg a m\xA0trix elem\x82t [2;3]: 1e39", "Adja meg a m\xA0trix elem\x82t [2;3]: -3"}},
  };
  for (const Case& c : cases) {
    ScriptedHost host;
    host.Type(c.typed);
    StartConsole(host);
    for (double expected : c.values) {
      Real6 value = ReadElement(2, 3);
      EXPECT_EQ(ToDouble(value), expected) << c.name;
      // A typed -0 compares equal to zero either way, so the sign has to be checked separately.
      if (expected == 0) {
        EXPECT_FALSE(IsNegative(value)) << c.name << ": plain zero";
      }
    }
    for (std::size_t y = 0; y < c.rows.size(); ++y) {
      EXPECT_EQ(ScreenRow(static_cast<int>(y) + 1), c.rows[y]) << c.name << ", row " << y + 1;
    }
    EXPECT_EQ(ScreenRow(static_cast<int>(c.rows.size()) + 2), "") << c.name;
    EXPECT_EQ(host.KeysLeft(), 0u) << c.name;
    // No error from a refused token may stay pending after the call.
    EXPECT_EQ(IoResult(), 0) << c.name;
  }
}

TEST(SpecialDialogue, EachKindAsksItsFreePositionsInOrder) {
  // The values are typed as 1, 2, 3 and so on, so the printed grid shows where each answer was
  // stored. For TOEP, 4 and 5 go to the first row, and 4 reappears at row 2, column 3 along its
  // diagonal.
  struct Case {
    const char* name;
    std::vector<std::string> prompts;
    Grid printed;  // after typing 1, 2, 3, ...
  } cases[] = {
      {"DIAG", {"1;1", "2;2", "3;3"}, {{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}}},
      {"FELS\x94", {"1;1", "1;2", "1;3", "2;2", "2;3", "3;3"}, {{{1, 2, 3}, {0, 4, 5}, {0, 0, 6}}}},
      {"ALS\xA2", {"1;1", "2;1", "2;2", "3;1", "3;2", "3;3"}, {{{1, 0, 0}, {2, 3, 0}, {4, 5, 6}}}},
      {"SZIM", {"1;1", "2;1", "2;2", "3;1", "3;2", "3;3"}, {{{1, 2, 4}, {2, 3, 5}, {4, 5, 6}}}},
      {"TOEP", {"1;1", "2;1", "3;1", "1;2", "1;3"}, {{{1, 4, 5}, {2, 1, 4}, {3, 2, 1}}}},
      {"HANK", {"3;1", "3;2", "3;3", "2;1", "1;1"}, {{{5, 4, 1}, {4, 1, 2}, {1, 2, 3}}}},
  };
  for (const Case& c : cases) {
    ResetHeap();
    const std::size_t available = HeapAvailable();
    ScriptedHost host;
    host.Type(std::string(c.name) + "\r");
    // One number for each expected prompt; a kind that asked for more or fewer would upset the
    // sequence.
    for (std::size_t i = 1; i <= c.prompts.size(); ++i) host.Type(std::to_string(i) + "\r");
    StartConsole(host);
    SpecialMatrix matrix{};
    ReadSpecialMatrix("? ", matrix);
    EXPECT_EQ(PromptsShown(), c.prompts) << c.name;
    EXPECT_EQ(GridOf(matrix), c.printed) << c.name;
    // The address function must belong to the kind just read, since both storing and printing go
    // through it.
    EXPECT_EQ(matrix.address, AddressOf(matrix.kind)) << c.name;
    EXPECT_EQ(KindNames[matrix.kind].str(), c.name);
    FreeSpecial(matrix);
    EXPECT_EQ(HeapAvailable(), available) << c.name << ": one block of the kind's size";
  }
}

TEST(SpecialDialogue, PrintersWriteTheCaptionAndTwentyOneCharacterCells) {
  ScriptedHost host;
  StartConsole(host);
  SpecialMatrix diagonal = SpecialOf(Diagonal, {{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}});
  PrintSpecialMatrix("Az els\x8B m\xA0trix: ", diagonal);
  SquareMatrix square = SquareOf({{{-4, -4, -1}, {-4, 1, -2}, {-1, -2, 0}}});
  // More decimals than the four printed, to show rounding: 2.71828 appears as 2.7183.
  square.At(3, 3) = *ParseReal("2.71828");
  PrintSquareMatrix("M: ", square);
  EXPECT_EQ(ScreenRow(1), "Az els\x8B m\xA0trix:");
  EXPECT_EQ(CellAt(18, 1).character, ' ') << "the caption's own blank";
  EXPECT_EQ(ScreenRow(2), Cells({"1.0000", "0.0000", "0.0000"}));
  EXPECT_EQ(ScreenRow(3), Cells({"0.0000", "2.0000", "0.0000"}));
  EXPECT_EQ(ScreenRow(4), Cells({"0.0000", "0.0000", "3.0000"}));
  EXPECT_EQ(ScreenRow(2).substr(0, 20), std::string(14, ' ') + "1.0000");
  EXPECT_EQ(ScreenRow(5), "M:");
  EXPECT_EQ(ScreenRow(6), Cells({"-4.0000", "-4.0000", "-1.0000"}));
  EXPECT_EQ(ScreenRow(8), Cells({"-1.0000", "-2.0000", "2.7183"}));
  // Column 63 is the blank after the third number, which ScreenRow would have cut.
  EXPECT_EQ(CellAt(63, 8).character, ' ');
  // Two captions and two grids of three rows fill rows 1 to 8, and the last line break moves the
  // cursor on.
  EXPECT_EQ(CursorRow(), 9);
  EXPECT_EQ(CursorColumn(), 1);
  FreeSpecial(diagonal);
}

TEST(SpecialDialogue, ReadSquareMatrixShowsItsCaptionThenAsksRowByRow) {
  ScriptedHost host;
  host.Type("1\r2\r3\r4\r5\r6\r7\r8\r9\r");
  StartConsole(host);
  SquareMatrix matrix{};
  // Set beforehand to show that a complete read clears it.
  matrix.error = true;
  ReadSquareMatrix("M m\xA0trix beolvas\xA0sa: ", matrix);
  EXPECT_EQ(ScreenRow(1), "M m\xA0trix beolvas\xA0sa:");
  EXPECT_EQ(PromptsShown(), (std::vector<std::string>{"1;1", "1;2", "1;3", "2;1", "2;2", "2;3", "3;1", "3;2", "3;3"}));
  EXPECT_EQ(GridOf(matrix), (Grid{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}));
  EXPECT_FALSE(SquareHasError(matrix));
}

TEST(SpecialDialogue, PressEnterPauseTakesAnyKey) {
  ScriptedHost host;
  host.Type("x");
  StartConsole(host);
  PressEnterPause();
  EXPECT_EQ(ScreenRow(1), "");
  EXPECT_EQ(ScreenRow(2), "Nyomjon egy \"ENTER\"-t a program folytat\xA0s\xA0hoz...");
  EXPECT_EQ(ScreenRow(2).size(), 48u);
  // One line break comes before the text, one ends it and one follows the key, which takes the
  // cursor from row 1 to row 4.
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(host.KeysLeft(), 0u);
}

TEST(SpecialDialogue, AnExtendedKeyEndsTwoPausesUnlessALineIsReadBetween) {
  ScriptedHost host;
  // An extended key counts as one scripted key but is delivered in two parts, a zero and then a
  // scan code. The first two pauses use up only the Up key, and the third takes the first part of
  // Down. If reading 5 did not drop the second part, the last pause would end on it and leave q
  // unread.
  host.Extended(scan::kUp).Extended(scan::kDown).Type("5\r").Type("q");
  StartConsole(host);
  PressEnterPause();
  PressEnterPause();
  EXPECT_EQ(host.KeysLeft(), 4u) << "the second pause took the pending scan code";
  PressEnterPause();
  EXPECT_EQ(ToDouble(ReadElement(1, 1)), 5) << "the line input dropped the pending scan code";
  PressEnterPause();
  EXPECT_EQ(host.KeysLeft(), 0u) << "the last pause waited for a key of its own";
}
