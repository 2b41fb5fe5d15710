/*
 * Drives the demonstration screens with scripted keys and compares the text, colours, cursor,
 * matrices and heap they leave behind. A test fills a ScriptedHost, starts the console on it,
 * calls one or two screens and then reads the console back. Screens that pause more than once need
 * the SnapshotHost, because later output may scroll earlier rows away. Keys must be typed in the
 * order the screens consume them, and the blocks a test still owns are released at its end.
 */
#include "demonstration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion.h"
#include "heap.h"
#include "test_matrices.h"

namespace {

// Text-mode attributes: the low four bits are the foreground colour and the high four the
// background, so 0x0E is yellow on black.
constexpr std::uint8_t kRedOnBlack = 0x04;
constexpr std::uint8_t kYellowOnBlack = 0x0E;
constexpr std::uint8_t kWhiteOnBlack = 0x0F;

// The screen as it stood when a key was asked for.
struct Snapshot {
  std::vector<std::string> rows;  // code page 852, trailing blanks removed; rows[0] is row 1
  std::vector<std::uint8_t> first_attribute;  // of each row's first cell

  // Takes the screen's 1-based row and shifts it to the 0-based vector, so y must lie between 1
  // and kScreenRows.
  std::string Row(int y) const { return rows[static_cast<std::size_t>(y - 1)]; }
  std::uint8_t Attribute(int y) const { return first_attribute[static_cast<std::size_t>(y - 1)]; }
};

// Keeps a snapshot of the screen at every key the console asks for.
class SnapshotHost : public ScriptedHost {
 public:
  // Copies the screen before the base class hands out the scripted key, so a snapshot shows what
  // the user sees while the program waits. The number of snapshots therefore equals the number of
  // keys asked for.
  std::optional<Key> NextKey(const Console& console) override {
    Snapshot snapshot;
    for (int y = 1; y <= kScreenRows; ++y) {
      snapshot.rows.push_back(ScreenRow(y));
      snapshot.first_attribute.push_back(CellAt(console.screen, 1, y).attribute);
    }
    snapshots.push_back(snapshot);
    return ScriptedHost::NextKey(console);
  }

  std::vector<Snapshot> snapshots;
};

// Builds the expected grid row: each number is right-aligned in 20 columns and followed by one
// blank, so "1.0000" gets 14 blanks in front. The last blank is dropped because ScreenRow cuts
// trailing blanks. The list must not be empty and no number may exceed 20 characters, as the
// subtraction is unsigned.
std::string Cells(std::initializer_list<const char*> numbers) {
  std::string row;
  for (const char* number : numbers) row += std::string(20 - std::string(number).size(), ' ') + number + " ";
  row.pop_back();
  return row;
}

// The expected texts spell accented letters as code page 852 bytes, the form in which the screen
// holds them.
const char* const kPauseLine = "Nyomjon egy \"ENTER\"-t a program folytat\xA0s\xA0hoz...";
const Grid kDiagonal123 = {{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}};
// The matrix that typing 1 to 5 gives for a Hankel matrix: 1, 2, 3 fill the bottom row, then 4 and
// 5 climb the first column, and each value repeats along its anti-diagonal.
const Grid kHankel12345 = {{{5, 4, 1}, {4, 1, 2}, {1, 2, 3}}};

}  // namespace

TEST(SpecialDemonstration, TitleIsRedAndTheIntroductionWhite) {
  ScriptedHost host;
  StartConsole(host);
  ShowTitle();
  EXPECT_EQ(ScreenRow(1), "SPECI\xB5LIS M\xB5TRIXOK \x90S CIMF\x9AGGV\x90NYEIK");
  EXPECT_EQ(ScreenRow(2), std::string(36, '-'));
  EXPECT_EQ(ScreenRow(3), "");
  EXPECT_EQ(ScreenRow(4), "Ebben a programban minden n\x82gyzetes m\xA0trix 3x3 m\x82ret\xFB.");
  EXPECT_EQ(ScreenRow(5), "");
  // The title is 36 characters long, the same as its underline, so both are checked to their last
  // cell.
  for (int x = 1; x <= 36; ++x) {
    EXPECT_EQ(CellAt(x, 1).attribute, kRedOnBlack) << x;
    EXPECT_EQ(CellAt(x, 2).attribute, kRedOnBlack) << x;
  }
  EXPECT_EQ(CellAt(1, 4).attribute, kWhiteOnBlack);
  // Column 54 holds the full stop that ends the introduction, so its first and last characters are
  // both checked.
  EXPECT_EQ(CellAt(54, 4).attribute, kWhiteOnBlack);
  EXPECT_EQ(CursorRow(), 6);
  EXPECT_EQ(TheConsole().attribute, kWhiteOnBlack);
}

TEST(SpecialDemonstration, ReadingScreensAnnounceReadAndShowEachMatrix) {
  ScriptedHost host;
  // The kind name and five elements each end in Enter; the extra Enter answers the pause after the
  // matrix.
  host.Type("hank\r1\r2\r3\r4\r5\r\r");
  StartConsole(host);
  SpecialMatrix second{};
  ReadSecondMatrixScreen(second);
  EXPECT_EQ(ScreenRow(1), "Most a m\xA0sodik m\xA0trix beolvas\xA0sa k\x94vetkezik!");
  // Row 1 is the announcement and rows 2 to 7 list the six kind names, which puts the prompt on
  // row 8 and the five element prompts on rows 9 to 13.
  EXPECT_EQ(ScreenRow(8), "Milyen tipus\xA3 speci\xA0lis m\xA0trix legyen? hank");
  EXPECT_EQ(ScreenRow(9), "Adja meg a m\xA0trix elem\x82t [3;1]: 1");
  EXPECT_EQ(ScreenRow(14), "A m\xA0sodik m\xA0trix, amit be\xA1rt\xA0l:");
  EXPECT_EQ(ScreenRow(15), Cells({"5.0000", "4.0000", "1.0000"}));
  EXPECT_EQ(ScreenRow(16), Cells({"4.0000", "1.0000", "2.0000"}));
  EXPECT_EQ(ScreenRow(17), Cells({"1.0000", "2.0000", "3.0000"}));
  EXPECT_EQ(ScreenRow(18), "");
  EXPECT_EQ(ScreenRow(19), kPauseLine);
  EXPECT_EQ(host.KeysLeft(), 0u);
  FreeSpecial(second);
}

TEST(SpecialDemonstration, ConversionScreensShowTheSquareFormInYellowAndTheKindFound) {
  // Most of these matrices fit several kinds, so the expected name fixes which one wins. Zeros off
  // the diagonal give DIAG even when the matrix is also symmetric, triangular or Hankel. A Hankel
  // matrix is symmetric too, yet HANK is reported, and nine equal values give HANK rather than
  // TOEP or SZIM.
  struct Case {
    const char* name;
    MatrixKind entered;
    Grid rows;
    const char* found;
  } cases[] = {
      {"Hankel 1..5", Hankel, kHankel12345, "HANK"},
      {"Toeplitz of five equal values", Toeplitz, {{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}}, "HANK"},
      {"Toeplitz 1, 0, 0, 2, 3", Toeplitz, {{{1, 2, 3}, {0, 1, 2}, {0, 0, 1}}}, "FELS\x94"},
      {"symmetric Toeplitz", Toeplitz, {{{1, 2, 3}, {2, 1, 2}, {3, 2, 1}}}, "SZIM"},
      {"symmetric, zero off the diagonal", Symmetric, {{{4, 0, 0}, {0, 5, 0}, {0, 0, 6}}}, "DIAG"},
      {"upper, zero off the diagonal", UpperTriangular, {{{4, 0, 0}, {0, 5, 0}, {0, 0, 6}}}, "DIAG"},
      {"Hankel 0, 0, 3, 0, 5", Hankel, {{{5, 0, 0}, {0, 0, 0}, {0, 0, 3}}}, "DIAG"},
      {"lower", LowerTriangular, {{{1, 0, 0}, {2, 3, 0}, {4, 5, 6}}}, "ALS\xA2"},
  };
  for (const Case& c : cases) {
    SnapshotHost host;
    // One key for each of the two pauses.
    host.Type("\r\r");
    StartConsole(host);
    SetTextColor(kYellowOnBlack);  // the screen must set its own colours
    SpecialMatrix second = SpecialOf(c.entered, c.rows);
    SquareMatrix square{};
    ShowConversionScreens(second, square);
    ASSERT_EQ(host.snapshots.size(), 2u) << c.name;
    const Snapshot& first = host.snapshots[0];
    EXPECT_EQ(first.Row(1), "A m\xA0sodik speci\xA0lis m\xA0trix konvert\xA0l\xA0sa M n\x82gyzetes m\xA0trix-\xA0:")
        << c.name;
    EXPECT_EQ(first.Attribute(1), kWhiteOnBlack) << c.name;
    EXPECT_EQ(first.Row(2), "Az M m\xA0trix a konverzi\xA2 ut\xA0n:") << c.name;
    // Row 2 is the caption and rows 3 to 5 are the grid; the pause on row 7 must be white again.
    for (int y = 2; y <= 5; ++y) EXPECT_EQ(first.Attribute(y), kYellowOnBlack) << c.name << " row " << y;
    EXPECT_EQ(first.Row(7), kPauseLine) << c.name;
    EXPECT_EQ(first.Attribute(7), kWhiteOnBlack) << c.name;

    // The second part continues below the first without clearing, so its rows can be read from the
    // final screen.
    EXPECT_EQ(ScreenRow(9), "Konverzi\xA2 visszafel\x82:") << c.name;
    EXPECT_EQ(ScreenRow(10), std::string("Eredm\x82ny m\xA0trix fajt\xA0ja: ") + c.found) << c.name;
    EXPECT_EQ(ScreenRow(11), "A m\xA0sodik m\xA0trix:") << c.name;
    EXPECT_EQ(ScreenRow(16), kPauseLine) << c.name;
    EXPECT_EQ(CellAt(1, 10).attribute, kWhiteOnBlack) << c.name;
    EXPECT_EQ(GridOf(square), c.rows) << c.name;
    // The kind may change on the way back, but the expanded values must not.
    EXPECT_EQ(GridOf(second), c.rows) << c.name;
    EXPECT_EQ(KindNames[second.kind].str(), c.found) << c.name;
    FreeSpecial(second);
  }
}

TEST(SpecialDemonstration, ArithmeticScreensShowOperandsAndEachResult) {
  // The first operand is diagonal with 1, 2, 3, so the product multiplies the rows of the second
  // by 1, 2 and 3: row 2 turns from 4, 1, 2 into 8, 2, 4. Swapped operands would scale the columns
  // instead and give another grid.
  struct Screen {
    const char* heading;
    const char* underline;
    const char* caption;
    std::string result[3];
  } screens[] = {
      {"\x99sszead\xA0s", "---------", "els\x8B + m\xA0sodik = M m\xA0trix:",
       {Cells({"6.0000", "4.0000", "1.0000"}), Cells({"4.0000", "3.0000", "2.0000"}),
        Cells({"1.0000", "2.0000", "6.0000"})}},
      {"Kivon\xA0s", "-------", "els\x8B - m\xA0sodik = M m\xA0trix:",
       {Cells({"-4.0000", "-4.0000", "-1.0000"}), Cells({"-4.0000", "1.0000", "-2.0000"}),
        Cells({"-1.0000", "-2.0000", "0.0000"})}},
      {"Szorz\xA0s", "-------", "els\x8B x m\xA0sodik = M m\xA0trix:",
       {Cells({"5.0000", "4.0000", "1.0000"}), Cells({"8.0000", "2.0000", "4.0000"}),
        Cells({"3.0000", "6.0000", "9.0000"})}},
  };
  SnapshotHost host;
  // Letters instead of Enter, since a pause accepts whatever key comes.
  host.Type("abc");
  StartConsole(host);
  SpecialMatrix first = SpecialOf(Diagonal, kDiagonal123);
  SpecialMatrix second = SpecialOf(Hankel, kHankel12345);
  SquareMatrix result{};
  ShowArithmeticScreens(first, second, result);
  ASSERT_EQ(host.snapshots.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    const Snapshot& shot = host.snapshots[k];
    const Screen& screen = screens[k];
    // Each screen is 18 lines; from the second on the screen has scrolled.
    const int top = k == 0 ? 1 : 8;
    // While a pause waits, the cursor stands 17 rows below the heading. The second screen starts
    // on row 19 and would put it on row 36, so the screen scrolls by 11 to keep it on row 25, and
    // the heading moves to row 8. The third ends at the bottom in the same way.
    EXPECT_EQ(shot.Row(top), screen.heading) << k;
    EXPECT_EQ(shot.Attribute(top), kYellowOnBlack) << k;
    EXPECT_EQ(shot.Row(top + 1), screen.underline) << k;
    EXPECT_EQ(shot.Attribute(top + 1), kYellowOnBlack) << k;
    EXPECT_EQ(shot.Row(top + 2), "") << k;
    EXPECT_EQ(shot.Row(top + 3), "Az els\x8B m\xA0trix:") << k;
    EXPECT_EQ(shot.Attribute(top + 3), kWhiteOnBlack) << k;
    EXPECT_EQ(shot.Row(top + 4), Cells({"1.0000", "0.0000", "0.0000"})) << k;
    EXPECT_EQ(shot.Row(top + 7), "A m\xA0sodik m\xA0trix:") << k;
    EXPECT_EQ(shot.Row(top + 8), Cells({"5.0000", "4.0000", "1.0000"})) << k;
    EXPECT_EQ(shot.Row(top + 11), screen.caption) << k;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shot.Row(top + 12 + i), screen.result[i]) << k << " row " << i;
    EXPECT_EQ(shot.Row(top + 15), "") << k;
    EXPECT_EQ(shot.Row(top + 16), kPauseLine) << k;
  }
  // The three screens share one result matrix, so the last one, the product, remains.
  EXPECT_EQ(GridOf(result), (Grid{{{5, 4, 1}, {8, 2, 4}, {3, 6, 9}}}));
  FreeSpecial(first);
  FreeSpecial(second);
}

TEST(SpecialDemonstration, RecognitionScreenAnswersRightAlignedInForty) {
  // The answers follow the order of the questions below. A lone 5 in the bottom left corner is
  // still Toeplitz, because that corner is a diagonal of its own, but not Hankel, since it differs
  // from the centre. In the last case the typed -0 must count as zero.
  struct Case {
    const char* typed;
    const char* answers[6];
  } cases[] = {
      {"0\r0\r0\r0\r0\r0\r0\r0\r0\r", {"Igen!", "Igen!", "Igen!", "Igen!", "Igen!", "Igen!"}},
      {"1\r0\r0\r0\r1\r0\r0\r0\r1\r", {"Igen!", "Igen!", "Igen!", "Igen!", "Igen!", "Nem!"}},
      {"1\r2\r3\r2\r3\r4\r3\r4\r5\r", {"Nem!", "Nem!", "Nem!", "Igen!", "Nem!", "Igen!"}},
      {"0\r0\r0\r0\r0\r0\r5\r0\r0\r", {"Nem!", "Nem!", "Igen!", "Nem!", "Igen!", "Nem!"}},
      {"1\r-0\r0\r0\r2\r0\r0\r0\r3\r", {"Igen!", "Igen!", "Igen!", "Igen!", "Nem!", "Nem!"}},
  };
  const char* questions[6] = {
      "Diagon\xA0lis m\xA0trix? ",   "Fels\x8B h\xA0romsz\x94g m\xA0trix? ", "Als\xA2 h\xA0romsz\x94g m\xA0trix? ",
      "Szimetrikus m\xA0trix? ",     "Toeplitz-f\x82le m\xA0trix? ",          "Hankel-f\x82le m\xA0trix? ",
  };
  for (const Case& c : cases) {
    ScriptedHost host;
    // Nine numbers fill the matrix and the final Enter ends the pause.
    host.Type(c.typed).Type("\r");
    StartConsole(host);
    SquareMatrix square{};
    ShowRecognitionScreen(square);
    EXPECT_EQ(ScreenRow(1), "Egy tetsz\x8Bleges n\x82gyzetes m\xA0trix beolvas\xA0sa k\x94vetkezik!");
    EXPECT_EQ(ScreenRow(2), "M m\xA0trix beolvas\xA0sa:");
    // The row ends with the echo of the first number, which is one character long when Enter
    // follows it directly.
    EXPECT_EQ(ScreenRow(3), "Adja meg a m\xA0trix elem\x82t [1;1]: " + std::string(c.typed, c.typed[1] == '\r' ? 1 : 2));
    for (int q = 0; q < 6; ++q) {
      const std::string question = questions[q];
      // Two heading rows and nine prompts come first, so the answers start on row 12.
      const int y = 12 + q;
      // A question carries its own trailing blank, which lands in column 40, and the answer starts
      // in column 41. The 19 characters of the first question get 21 blanks in front.
      EXPECT_EQ(ScreenRow(y), std::string(40 - question.size(), ' ') + question + c.answers[q]) << c.typed << q;
      EXPECT_EQ(CellAt(40, y).character, ' ') << q;
      EXPECT_EQ(CellAt(41, y).character, c.answers[q][0]) << q;
    }
    EXPECT_EQ(ScreenRow(19), kPauseLine);
    EXPECT_EQ(host.KeysLeft(), 0u);
  }
}

TEST(SpecialDemonstration, ClosingReleasesBothBlocks) {
  ResetHeap();
  // Measured before the matrices take their blocks, so the same figure afterwards means both were
  // given back.
  const std::size_t available = HeapAvailable();
  ScriptedHost host;
  host.Type("\r");
  StartConsole(host);
  SpecialMatrix first = SpecialOf(Diagonal, kDiagonal123);
  SpecialMatrix second = SpecialOf(Hankel, kHankel12345);
  ShowClosing(first, second);
  EXPECT_EQ(HeapAvailable(), available);
  // A released matrix must report an error, so that later code does not take it for a usable one.
  EXPECT_TRUE(SpecialHasError(first));
  EXPECT_TRUE(SpecialHasError(second));
  EXPECT_EQ(ScreenRow(1), "A mem\xA2ria felszabadult. V\x82ge a programnak!");
  EXPECT_EQ(ScreenRow(3), kPauseLine);
}

TEST(SpecialDemonstration, AFailedBackConversionIsNeverReadNorReleasedAgain) {
  ResetHeap();
  const std::size_t available = HeapAvailable();
  ScriptedHost host;
  host.Type("\r");
  StartConsole(host);
  SpecialMatrix first = SpecialOf(Diagonal, kDiagonal123);
  SpecialMatrix second = SpecialOf(Symmetric, {{{1, 2, 4}, {2, 3, 5}, {4, 5, 6}}});
  // This square fits none of the six kinds: 4 and 2 stand off the diagonal and differ, 1 differs
  // from 5, and 2 differs from 4. The conversion thus leaves second without a block.
  SquareToSpecial(SquareOf({{{1, 2, 3}, {4, 5, 6}, {7, 8, 0}}}), second);
  ASSERT_FALSE(HoldsBlock(second));
  SquareMatrix result{};
  ShowArithmeticScreens(first, second, result);
  EXPECT_EQ(ScreenRow(1), "") << "no screen reads the missing block";
  // The scripted key is still there because no pause was reached; the closing screen uses it up.
  EXPECT_EQ(host.KeysLeft(), 1u);
  ShowClosing(first, second);
  // Equality here also shows that the failed conversion gave back the old block of second, and
  // that closing did not count it twice.
  EXPECT_EQ(HeapAvailable(), available);
  EXPECT_EQ(ScreenRow(1), "A mem\xA2ria felszabadult. V\x82ge a programnak!");
}
