/*
 * Checks the text windows against a scripted console by comparing screen cells, Image cells,
 * recorded cursors and console state with values worked out by hand. A typical test attaches a
 * fresh console, fills records with Letrehoz, shows them with Kirajzol and then looks at both the
 * screen and the record that received the old one. The window records and the console are global,
 * so the order of calls inside a test matters: a snapshot holds whatever was on the screen at that
 * moment. Stops with a run-time error are tried in a child process.
 */
#include "textwin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "codepage.h"
#include "scripted_host.h"
#include "text_io.h"

namespace {

// Records 2 to 4 leave StartScreen and CreditWindow, entries 0 and 1, to the unit. They outlive a
// test and keep what the last one stored, so a test calls Letrehoz on a record before showing it.
TextWindow& A = WindowTable[2];
TextWindow& B = WindowTable[3];
TextWindow& C = WindowTable[4];

// A fresh console: a blank light grey on black screen, the whole screen as window.
struct FreshConsole {
  // Members are constructed before this body runs, so host is complete when it is attached, and it
  // lives as long as the test's console object.
  FreshConsole() { AttachConsole(host); }
  ScriptedHost host;
};

const ScreenCell& ImageCell(const TextWindow& window, int x, int y) {
  return CellAt(window.Image, x, y);
}

// The characters of one row of a window's Image between two columns.
std::string ImageText(const TextWindow& window, int y, int from, int to) {
  // Characters are code page bytes, one per cell, so the result compares directly with a _cp
  // literal but not with a UTF-8 one.
  std::string text;
  for (int x = from; x <= to; ++x) text += static_cast<char>(ImageCell(window, x, y).character);
  return text;
}

// Marks every screen cell with a pattern, so that a copy shows where it came from.
void FillScreenWithPattern() {
  // The character is a letter, never a blank, so cells blanked by a window stand out. The
  // attribute runs from 2 to 105 and fits its byte. Cells with the same x + y are alike: (3, 1)
  // and (2, 2) both hold 'e' with attribute 4.
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x)
      CellAt(x, y) = {static_cast<std::uint8_t>('a' + (x + y) % 26), static_cast<std::uint8_t>(x + y)};
}


// The cells of the screen inside the rectangle that differ from the reference.
int DifferencesIn(const ScreenBuffer& reference, int left, int top, int right, int bottom) {
  // CellAt with two arguments reads the live screen, with three the given buffer. A cell counts
  // once, whether its character, its attribute or both differ.
  int differences = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (CellAt(x, y) != CellAt(reference, x, y))
        ++differences;
  return differences;
}

}  // namespace

TEST(Letrehoz, DrawsFrameTitleAndInteriorIntoTheImageOnly) {
  FreshConsole console;
  FillScreenWithPattern();
  ScreenBuffer before = ScreenMemory();
  Letrehoz(A, 3, 3, 78, 9, Red, White, "Fontos ablak");

  EXPECT_EQ(DifferencesIn(before, 1, 1, 80, 25), 0) << "the screen is not touched";
  EXPECT_FALSE(Aktiv(A));
  EXPECT_EQ(KurzorX(A), 1);
  EXPECT_EQ(KurzorY(A), 1);
  EXPECT_EQ(std::tie(A.Left, A.Top, A.Right, A.Bottom, A.Background, A.Foreground),
            std::tuple(3, 3, 78, 9, 4, 15));
  EXPECT_EQ(A.Title.str(), "Fontos ablak");

  for (int y = 3; y <= 9; ++y)
    for (int x = 3; x <= 78; ++x) {
      const ScreenCell& cell = ImageCell(A, x, y);
      bool frame = y == 3 || y == 9 || x == 3 || x == 78;
      // The frame is 75 columns from left to right edge; less 12 characters that leaves 63 spare,
      // 31 of them before the title. It starts at 3 + 31 + 1 = 35 and ends at 46.
      bool title = y == 3 && x >= 35 && x <= 46;
      SCOPED_TRACE("column " + std::to_string(x) + ", row " + std::to_string(y));
      if (title) {
        EXPECT_EQ(cell.character, static_cast<std::uint8_t>("Fontos ablak"[x - 35]));
        // The title keeps the frame's White * 16 = 0xF0 and adds the background Red, 4, as its
        // text colour.
        EXPECT_EQ(cell.attribute, 0xF4);
      } else {
        EXPECT_EQ(cell.character, ' ');
        EXPECT_EQ(cell.attribute, frame ? 0xF0 : 0x40);
      }
    }
}

TEST(Letrehoz, CentresTheTitleWithAnOddSpareColumnToItsRight) {
  struct Case {
    std::string title;
    std::uint8_t left, right;
    int first, last;
  };
  // first is left + (right - left - length) / 2 + 1 with the half rounded down. For the third
  // title that is 62 - 9 = 53 spare, so 8 + 26 + 1 = 35. Lengths count code page bytes, so an
  // accented letter is one column.
  const Case cases[] = {
      {"Fontos ablak", 3, 78, 35, 46},
      {"Kékes ablak"_cp, 5, 60, 28, 38},
      {"Zöld a fü"_cp, 8, 70, 35, 43},
      {"0123456789", 10, 20, 11, 20},  // exactly Right - Left: ends on the corner
      {"x", 1, 2, 2, 2},
      {std::string(78, 'T'), 1, 80, 2, 79},
  };
  FreshConsole console;
  for (const Case& c : cases) {
    SCOPED_TRACE(GlyphsUtf8(c.title));
    Letrehoz(A, c.left, 2, c.right, 6, Blue, Yellow, c.title);
    EXPECT_EQ(ImageText(A, 2, c.first, c.last), c.title);
    EXPECT_EQ(ImageCell(A, c.first - 1, 2).character, ' ');
    // A title as long as right - left ends on the corner, and the next column lies outside the
    // rectangle, where Letrehoz writes nothing and older content may stand.
    if (c.last < c.right) {
      EXPECT_EQ(ImageCell(A, c.last + 1, 2).character, ' ');
    }
    EXPECT_EQ(ImageCell(A, c.first, 2).attribute, 0xE1);
    EXPECT_EQ(ImageCell(A, c.last, 2).attribute, 0xE1);
  }
  // Pins the conversion the expected columns rest on: ö and ü become one byte each, not two as in
  // UTF-8.
  EXPECT_EQ("Zöld a fü"_cp, "Z\x94ld a f\x81");
}

TEST(Letrehoz, KeepsOnlyTheFirst78CharactersOfATitle) {
  FreshConsole console;
  std::string title;
  for (int i = 0; i < 100; ++i) title += static_cast<char>('A' + i % 26);
  Letrehoz(A, 1, 1, 80, 25, Black, LightGray, title);
  EXPECT_EQ(A.Title.size(), 78u);
  EXPECT_EQ(A.Title.str(), title.substr(0, 78));
  // 78 characters in a frame from 1 to 80 leave one spare column. Half of it rounds to 0, so the
  // title starts in column 2 and the spare one is column 80.
  EXPECT_EQ(ImageText(A, 1, 2, 79), title.substr(0, 78));
  EXPECT_EQ(ImageCell(A, 80, 1).character, ' ');
}

TEST(Letrehoz, AnEmptyTitleWritesNothing) {
  FreshConsole console;
  Letrehoz(A, 1, 1, 10, 4, Green, Magenta, "");
  EXPECT_EQ(ImageText(A, 1, 1, 10), std::string(10, ' '));
  // The title loop never runs, so no background colour is mixed into the top row: it stays Magenta
  // * 16 = 0x50.
  for (int x = 1; x <= 10; ++x) EXPECT_EQ(ImageCell(A, x, 1).attribute, 0x50);
}

TEST(Letrehoz, ABackgroundAbove7FillsTheInteriorWithTheBlinkBitSet) {
  FreshConsole console;
  // 15 is the last value whose product with 16 still fits a byte: 240.
  for (std::uint8_t background = 8; background <= 15; ++background) {
    Letrehoz(A, 10, 5, 20, 9, background, Black, "Ab");
    EXPECT_EQ(ImageCell(A, 15, 7).attribute, background * 16);
    EXPECT_EQ(ImageCell(A, 15, 5).attribute, background) << "title characters on a black frame";
    Kirajzol(A, B);
    EXPECT_EQ(CellAt(15, 7).attribute, background * 16) << "the drawn cell keeps the full value";
    // Torol clears with the console's current attribute, not with the cells of the Image. For
    // background 15 the drawn 0xF0 therefore turns into 7 * 16 = 0x70.
    Torol(A);
    EXPECT_EQ(CellAt(15, 7).attribute, (background % 8) * 16) << "text and clearing keep three bits";
  }
}

// Each case stops the program with the range-check error while creating (or,
// for the last ones, showing) a window.
TEST(TextWindowDeathTest, StopsWithError201AtTheFirstValueOutOfRange) {
  struct Case {
    const char* what;
    std::uint8_t left, top, right, bottom, background, foreground;
    std::string title;
    bool stops_in_letrehoz;
  };
  const Case cases[] = {
      {"a corner 0", 0, 1, 10, 5, 1, 2, "", true},
      {"a row below the screen", 1, 20, 10, 26, 1, 2, "", true},
      {"a column right of the screen", 75, 1, 81, 5, 1, 2, "", true},
      {"a title one longer than the frame", 10, 1, 20, 5, 1, 2, "01234567890", true},
      {"a title on a frame that runs backwards", 20, 1, 10, 5, 1, 2, "x", true},
      {"a frame colour above 15", 1, 1, 10, 5, 1, 16, "", true},
      {"an interior colour above 15", 1, 1, 10, 5, 16, 2, "", true},
      {"a left edge whose interior starts at 256", 255, 1, 0, 1, 1, 2, "", false},
      {"a bottom edge whose interior ends at -1", 1, 5, 3, 0, 1, 2, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.stops_in_letrehoz) {
      // The stop ends the process, so the statement runs in a child, which needs its own console.
      // The message names Letrehoz because the checks take their source location as a default
      // argument, filled in where they are called.
      EXPECT_EXIT(
          {
            FreshConsole console;
            Letrehoz(A, c.left, c.top, c.right, c.bottom, c.background, c.foreground, c.title);
          },
          testing::ExitedWithCode(201), "Runtime error 201 at Letrehoz");
    } else {
      // These frames run backwards, so Letrehoz finds no cell to check and returns. The stop comes
      // when Kirajzol narrows the interior's corners to bytes; the name in the message shows that
      // creation got through.
      EXPECT_EXIT(
          {
            FreshConsole console;
            Letrehoz(A, c.left, c.top, c.right, c.bottom, c.background, c.foreground, c.title);
            Kirajzol(A, B);
          },
          testing::ExitedWithCode(201), "Runtime error 201 at Kirajzol");
    }
  }
}

TEST(Letrehoz, ChecksOnlyTheCellsAndValuesItReaches) {
  FreshConsole console;
  // No interior: the interior colour is never multiplied out.
  Letrehoz(A, 1, 1, 2, 2, 200, 3, "");
  // The frame covers all four cells, so the interior loops are empty and 200 * 16 is never
  // computed. With no title the background is not mixed in either, leaving 3 * 16.
  EXPECT_EQ(ImageCell(A, 2, 2).attribute, 0x30);
  // No cells at all: neither the frame colour nor the corners are checked.
  Letrehoz(A, 30, 1, 20, 5, 1, 99, "");
  // A title of exactly the width still fits.
  Letrehoz(A, 1, 1, 3, 3, 1, 2, "ab");
  // 3 - 1 - 2 = 0 spare columns is the smallest value the check accepts.
  EXPECT_EQ(ImageText(A, 1, 2, 3), "ab");
}

TEST(Kirajzol, StoresTheScreenIntoSaveAndShowsTheWindowRectangle) {
  FreshConsole console;
  FillScreenWithPattern();
  ScreenBuffer before = ScreenMemory();
  MoveCursor(7, 4);
  // Set by hand so that the later check proves that Kirajzol clears the flag of the record it
  // saves into.
  B.Active = true;
  Letrehoz(A, 10, 5, 30, 12, Cyan, Yellow, "Cim");
  A.Image[0] = {'Z', 0x99};  // outside A's rectangle: never copied
  Kirajzol(A, B);

  EXPECT_TRUE(B.Image == before);
  EXPECT_FALSE(Aktiv(B));
  EXPECT_EQ(std::tuple(KurzorX(B), KurzorY(B)), std::tuple(7, 4));
  EXPECT_TRUE(Aktiv(A));
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x) {
      bool inside = x >= 10 && x <= 30 && y >= 5 && y <= 12;
      // Outside the rectangle the screen must still equal the snapshot in B, which also shows that
      // the marked cell in A's Image stayed where it was.
      const ScreenCell& expected = inside ? ImageCell(A, x, y) : ImageCell(B, x, y);
      ASSERT_EQ(CellAt(x, y), expected) << "column " << x << ", row " << y;
    }
  const Console& state = TheConsole();
  EXPECT_EQ(std::tie(state.window_left, state.window_top, state.window_right, state.window_bottom),
            std::tuple(11, 6, 29, 11));
  // Cyan, 3, in the high half and Yellow, 14, in the low one. The frame has the two the other way
  // round, as its cells come from the Image.
  EXPECT_EQ(state.attribute, 0x3E);
  EXPECT_EQ(std::tuple(CursorColumn(), CursorRow()), std::tuple(1, 1));
}

TEST(Kirajzol, BringsACoveredWindowBackWithItsTextColoursAndCursor) {
  FreshConsole console;
  Letrehoz(A, 2, 2, 40, 10, Red, White, "A");
  Letrehoz(B, 20, 5, 60, 15, Blue, Yellow, "B");
  Kirajzol(A, C);
  BeleIr(A, "first line of A");
  // Write moves the console cursor without touching A's record, which still says 1, 2. Saving the
  // screen into A below is what records column 5.
  Write("half");
  ScreenBuffer with_a = ScreenMemory();
  std::uint8_t attribute = TheConsole().attribute;

  Kirajzol(B, A);
  BeleIr(B, "text of B");
  // The roles are swapped: A now supplies its snapshot, text included, while B takes the screen
  // with its own text on it.
  Kirajzol(A, B);

  EXPECT_EQ(DifferencesIn(with_a, 2, 2, 40, 10), 0);
  EXPECT_EQ(TheConsole().attribute, attribute);
  EXPECT_EQ(std::tuple(CursorColumn(), CursorRow()), std::tuple(5, 2));
  EXPECT_TRUE(Aktiv(A));
  EXPECT_FALSE(Aktiv(B));
  Write("!");
  EXPECT_EQ(ScreenRow(4).substr(2, 5), "half!");

  // B's record holds the screen with B on it, so B comes back the same way.
  Kirajzol(B, A);
  // B's frame starts at column 20, so its text starts in column 21, index 20 of the row.
  EXPECT_EQ(ScreenRow(6).substr(20, 9), "text of B");
}

TEST(Kirajzol, ShowsAWindowWholeOverOneDrawnAcrossItAfterItsSnapshot) {
  FreshConsole console;
  Letrehoz(A, 3, 3, 78, 9, Red, White, "A");
  Letrehoz(B, 5, 11, 60, 19, Blue, Yellow, "B");
  Letrehoz(C, 8, 13, 70, 23, Green, Magenta, "C");
  Kirajzol(A, CreditWindow);
  Kirajzol(B, A);
  BeleIr(B, "bottom line of B");
  ScreenBuffer with_b = ScreenMemory();
  Kirajzol(C, B);     // B's snapshot: B whole
  Kirajzol(A, C);
  // A's rows 3 to 9 do not reach B, so showing A has not removed C, which still covers columns 8
  // to 60 of rows 13 to 19 in B.
  EXPECT_GT(DifferencesIn(with_b, 5, 11, 60, 19), 0) << "C covers part of B now";
  Kirajzol(B, A);
  EXPECT_EQ(DifferencesIn(with_b, 5, 11, 60, 19), 0);
  // Column 70 is C's right edge, beyond B's last column 60. Showing B copies its rectangle alone,
  // so the frame cell keeps Magenta * 16.
  EXPECT_EQ(CellAt(70, 20).attribute, 0x50) << "C's uncovered part stays";
}

TEST(Levesz, BlanksTheRectangleBlackAndShowsTheWindowUnder) {
  FreshConsole console;
  FillScreenWithPattern();
  Letrehoz(B, 5, 11, 60, 19, Blue, Yellow, "B");
  Letrehoz(C, 8, 13, 70, 23, Green, Magenta, "C");
  Kirajzol(B, A);
  BeleIr(B, "in B");
  ScreenBuffer with_b = ScreenMemory();
  // A still holds the pattern from before B was shown, but Levesz does not look for it: the caller
  // names C, which has never been on the screen.
  Levesz(B, C);

  EXPECT_TRUE(B.Image == with_b);
  EXPECT_FALSE(Aktiv(B));
  EXPECT_EQ(std::tuple(KurzorX(B), KurzorY(B)), std::tuple(1, 2));
  EXPECT_TRUE(Aktiv(C));
  for (int y = 11; y <= 19; ++y)
    for (int x = 5; x <= 60; ++x) {
      // C reaches to column 70 and row 23, beyond B's lower right corner, so its left and top
      // edges are enough to tell the overlap.
      if (x >= 8 && y >= 13) continue;  // under C
      SCOPED_TRACE("column " + std::to_string(x) + ", row " + std::to_string(y));
      EXPECT_EQ(CellAt(x, y).character, ' ');
      // Levesz sets the background to Black but leaves the text colour Yellow, 14, from showing B.
      EXPECT_EQ(CellAt(x, y).attribute, 0x0E) << "black, in B's text colour";
    }
  // Image is stored row by row from index 0, so column 4 of row 11 is 10 * 80 + 3.
  EXPECT_EQ(CellAt(4, 11).character, A.Image[10 * 80 + 3].character) << "outside B nothing changes";
  EXPECT_EQ(CellAt(8, 13).attribute, 0x50);
  EXPECT_EQ(TheConsole().attribute, 0x25);

  // Shown again, B comes back with its content and cursor.
  Kirajzol(B, C);
  EXPECT_EQ(DifferencesIn(with_b, 5, 11, 60, 19), 0);
  EXPECT_EQ(std::tuple(CursorColumn(), CursorRow()), std::tuple(1, 2));
}

TEST(BeleIr, WritesIntoTheCurrentConsoleWindowAndRecordsItsCursorInTheGivenRecord) {
  FreshConsole console;
  Letrehoz(A, 1, 1, 30, 10, Red, White, "");
  Letrehoz(B, 40, 1, 70, 10, Blue, Yellow, "");
  Kirajzol(A, C);
  Kirajzol(B, A);
  // B's interior is the console window at this point; the first argument decides nothing but which
  // record gets the cursor.
  BeleIr(A, "lands in B");
  EXPECT_EQ(ScreenRow(2).substr(40, 10), "lands in B");
  EXPECT_EQ(std::tuple(KurzorX(A), KurzorY(A)), std::tuple(1, 2));
  EXPECT_EQ(std::tuple(KurzorX(B), KurzorY(B)), std::tuple(1, 1)) << "B's record is not touched";

  BeleIr(B, std::string(35, 'w'));  // wider than B's 29 columns: wraps
  // The text starts on row 2: 29 characters fill it, 6 go to row 3, and the line end moves to row
  // 4.
  EXPECT_EQ(std::tuple(KurzorX(B), KurzorY(B)), std::tuple(1, 4));
}

TEST(KurzorXY, ReportTheRecordedPositionNotTheLiveCursor) {
  FreshConsole console;
  Letrehoz(A, 1, 1, 30, 10, Red, White, "");
  Letrehoz(B, 40, 12, 60, 20, Blue, Yellow, "");
  Kirajzol(A, C);
  BeleIr(A, "one");
  BeleIr(A, "two");
  Write("live cursor moves on");
  EXPECT_EQ(std::tuple(KurzorX(A), KurzorY(A)), std::tuple(1, 3));
  Torol(A);
  EXPECT_EQ(std::tuple(KurzorX(A), KurzorY(A)), std::tuple(1, 1));
  Write("abc");
  Kirajzol(B, A);  // A as save record: the cursor at that moment
  // Three characters after the cleared window's 1, 1 put the live cursor at 4, 1, and the save
  // takes that over.
  EXPECT_EQ(std::tuple(KurzorX(A), KurzorY(A)), std::tuple(4, 1));
}

TEST(Kirajzol, AWindowWithoutInteriorLeavesThePreviousConsoleWindowCurrent) {
  struct Case {
    std::uint8_t left, top, right, bottom;
  };
  // Two columns wide, two rows high and a single cell: the first would give an interior from 51 to
  // 50, the second from row 6 to row 5.
  const Case cases[] = {{50, 5, 51, 12}, {50, 5, 60, 6}, {50, 5, 50, 5}};
  for (const Case& c : cases) {
    FreshConsole console;
    Letrehoz(A, 2, 2, 30, 10, Red, White, "");
    Kirajzol(A, C);
    BeleIr(A, "x");
    Letrehoz(B, c.left, c.top, c.right, c.bottom, Cyan, Yellow, "");
    // Set after Letrehoz, which resets the cursor to 1, 1, and different from the 1, 2 that BeleIr
    // left, so that the move can be seen.
    B.CursorX = 3;
    B.CursorY = 2;
    Kirajzol(B, A);
    const Console& state = TheConsole();
    EXPECT_EQ(std::tie(state.window_left, state.window_top, state.window_right, state.window_bottom),
              std::tuple(3, 3, 29, 9));
    EXPECT_EQ(state.attribute, 0x3E);
    EXPECT_EQ(std::tuple(CursorColumn(), CursorRow()), std::tuple(3, 2)) << "B's cursor, in A's interior";
    EXPECT_EQ(CellAt(c.left, c.top).attribute, 0xE0) << "the frame is drawn";
  }
}

TEST(StartWindowUnit, FillsTheScreenWithTheCreditWindow) {
  FreshConsole console;
  FillScreenWithPattern();
  ScreenBuffer before = ScreenMemory();
  // StartWindowUnit works on the global records 0 and 1, whatever earlier tests stored in them.
  StartWindowUnit("Készítette: Miront Vidra"_cp, Yellow);

  EXPECT_TRUE(StartScreen.Image == before);
  EXPECT_TRUE(Aktiv(CreditWindow));
  // 24 characters between columns 2 and 80: 55 spare, 27 of them on the left.
  EXPECT_EQ(ScreenRow(1), std::string(28, ' ') + "Készítette: Miront Vidra"_cp);
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x) {
      bool frame = y == 1 || y == 25 || x == 1 || x == 80;
      bool title = y == 1 && x >= 29 && x <= 52;
      // The background is Black, 0, so mixing it into the title's cells changes nothing and they
      // match the rest of the frame.
      ASSERT_EQ(CellAt(x, y).attribute, frame ? 0xE0 : 0x00) << x << "," << y;
      if (!title) {
        ASSERT_EQ(CellAt(x, y).character, ' ') << x << "," << y;
      }
    }
  const Console& state = TheConsole();
  EXPECT_EQ(std::tie(state.window_left, state.window_top, state.window_right, state.window_bottom),
            std::tuple(2, 2, 79, 24));
  EXPECT_EQ(state.attribute, 0x0E);
  // These fields hold screen positions: 2, 2 is the corner of the interior, which CursorColumn and
  // CursorRow report as 1, 1.
  EXPECT_EQ(std::tuple(state.cursor_x, state.cursor_y), std::tuple(2, 2));
}
