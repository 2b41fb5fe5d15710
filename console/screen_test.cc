/*
 * Drives the console through a ScriptedHost: a test queues keys, calls the screen or key
 * functions, then reads cells, cursor and attribute back from the shared console, which the
 * fixture starts before each test. CursorColumn and CursorRow count from the window's corner, the
 * Console fields from the screen's. The line editor tests check the returned text and, where the
 * echo matters, the rows left on the screen.
 */
#include "screen.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codepage.h"
#include "scripted_host.h"

namespace {

class ScreenTest : public testing::Test {
 protected:
  void SetUp() override { StartConsole(host); }
  ScriptedHost host;
};

}  // namespace

TEST_F(ScreenTest, StartsBlankLightGreyWithTheWholeScreenAsWindow) {
  EXPECT_EQ(TheConsole().attribute, 0x07);
  EXPECT_EQ(CellAt(80, 25).character, ' ');
  EXPECT_EQ(CellAt(80, 25).attribute, 0x07);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
  // Cells lie row by row from index 0: (2 - 1) * 80 + (3 - 1) = 82.
  EXPECT_EQ(&CellAt(3, 2), &ScreenMemory()[82]);
}

TEST_F(ScreenTest, SetWindowIgnoresRectanglesOffTheScreenOrInsideOut) {
  struct Case {
    int left, top, right, bottom;
    bool taken;
  } cases[] = {
      {0, 1, 80, 25, false}, {10, 5, 9, 8, false}, {1, 0, 80, 25, false}, {1, 1, 81, 25, false},
      {1, 1, 80, 26, false}, {5, 9, 7, 8, false},  {5, 5, 5, 5, true},    {2, 3, 79, 24, true},
  };
  for (const Case& c : cases) {
    // Each case begins with the full window and the cursor at 4,4, so a refused window shows by
    // both staying put, an accepted one by the cursor jumping to its top left corner.
    SetWindow(1, 1, 80, 25);
    MoveCursor(4, 4);
    SetWindow(c.left, c.top, c.right, c.bottom);
    const Console& console = TheConsole();
    if (c.taken) {
      EXPECT_EQ(console.window_left, c.left);
      EXPECT_EQ(console.window_bottom, c.bottom);
      EXPECT_EQ(console.cursor_x, c.left);
      EXPECT_EQ(console.cursor_y, c.top);
    } else {
      EXPECT_EQ(console.window_left, 1) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
      EXPECT_EQ(console.window_right, 80);
      EXPECT_EQ(console.cursor_x, 4);
    }
  }
}

TEST_F(ScreenTest, MoveCursorIsRelativeToTheWindowAndIgnoredOutsideIt) {
  SetWindow(10, 5, 20, 8);
  MoveCursor(3, 2);
  EXPECT_EQ(CursorColumn(), 3);
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(TheConsole().cursor_x, 12);
  // The window is 11 columns by 4 rows, so column 12 and row 5 are the first positions past its
  // edges.
  for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {12, 1}, {1, 5}}) {
    MoveCursor(x, y);
    EXPECT_EQ(CursorColumn(), 3);
    EXPECT_EQ(CursorRow(), 2);
  }
}

TEST_F(ScreenTest, TextWrapsAtTheWindowEdgeAndScrollsOnlyTheWindow) {
  CellAt(10, 4) = {'#', 0x07};  // just above the window: must survive the scroll
  SetWindow(10, 5, 14, 7);
  SetTextBackground(Blue);
  PutBytes("abcdefghijklmnopq");
  // 17 characters in rows of 5: "abcde" scrolled out, then "fghij", "klmno", "pq".
  EXPECT_EQ(ScreenRow(4), std::string(9, ' ') + "#");
  EXPECT_EQ(ScreenRow(5), std::string(9, ' ') + "fghij");
  EXPECT_EQ(ScreenRow(6), std::string(9, ' ') + "klmno");
  EXPECT_EQ(ScreenRow(7), std::string(9, ' ') + "pq");
  EXPECT_EQ(CellAt(14, 7).attribute, 0x17) << "the new bottom row is blank in the current attribute";
  EXPECT_EQ(CellAt(15, 7).attribute, 0x07) << "nothing right of the window changes";
  EXPECT_EQ(CursorColumn(), 3);
  EXPECT_EQ(CursorRow(), 3);
}

TEST_F(ScreenTest, ControlBytesMoveTheCursorAndOthersAreShown) {
  SetWindow(5, 1, 20, 10);
  // BS moves without erasing: after abc the cursor is in column 4, two steps back put X over b,
  // and c stays.
  PutBytes("abc\b\bX");
  EXPECT_EQ(ScreenRow(1), "    aXc");
  PutBytes("\r\b\bY");
  EXPECT_EQ(ScreenRow(1), "    YXc") << "BS stops at the left edge, CR goes to column 1";
  // LF keeps the column: Y left the cursor in window column 2, so Z lands in screen column 6,
  // after five blanks. BEL beeps and takes no cell.
  PutBytes("\nZ\a\x1b\x01");
  EXPECT_EQ(ScreenRow(2), "     Z\x1b\x01");
  EXPECT_EQ(host.beeps, 1);
}

TEST_F(ScreenTest, ColoursChangeOnlyTheirOwnBits) {
  SetTextColor(Yellow);
  EXPECT_EQ(TheConsole().attribute, 0x0E);
  SetTextBackground(Red);
  EXPECT_EQ(TheConsole().attribute, 0x4E);
  // 17 keeps its low four bits as colour 1 and sets the blink bit: 0x4E becomes 0x40 + 0x80 + 0x01
  // = 0xC1.
  SetTextColor(16 + Blue);
  EXPECT_EQ(TheConsole().attribute, 0xC1) << "16 and above blink";
  SetTextBackground(15);
  EXPECT_EQ(TheConsole().attribute, 0xF1) << "background keeps three bits";
  SetTextColor(White);
  EXPECT_EQ(TheConsole().attribute, 0x7F);
  ClearWindow();
  EXPECT_EQ(CellAt(40, 20).attribute, 0x7F);
}

TEST_F(ScreenTest, AnExtendedKeySatisfiesTwoWaits) {
  host.Extended(72).Type("x");
  EXPECT_EQ(WaitKey(), 0);
  EXPECT_EQ(WaitKey(), 72);
  EXPECT_EQ(WaitKey(), 'x');
  EXPECT_EQ(host.KeysLeft(), 0u) << "the scan code comes back without taking a key";
  EXPECT_EQ(host.presents, 3) << "every call shows the screen";
}

TEST_F(ScreenTest, LineInputDropsAPendingScanCode) {
  host.Extended(80).Type("ab\r").Type("c");
  EXPECT_EQ(WaitKey(), 0);
  EXPECT_EQ(ReadTypedLine(), "ab");
  EXPECT_EQ(WaitKey(), 'c');
}

TEST_F(ScreenTest, LineEditorKeys) {
  // A non-empty previous is typed first as a line of its own, for Ctrl-D and Ctrl-F to copy from.
  // They copy from the position reached in the new line: after jo, Ctrl-F adds llo from hello.
  // Literals are split where a letter after a hex escape would be read as another hex digit.
  struct Case {
    const char* name;
    std::string previous, keys, line;
  } cases[] = {
      {"plain", "", "abc\r", "abc"},
      {"backspace", "", "abc\b\bx\r", "ax"},
      {"ctrl-s", "", "abc\x13\r", "ab"},
      {"backspace on empty line", "", "\b\ba\r", "a"},
      {"esc", "", "abc\x1b" "de\r", "de"},
      {"ctrl-a", "", "abc\x01\r", ""},
      {"ctrl-d", "hello\r", "\x04\x04\r", "he"},
      {"ctrl-d past previous", "hi\r", "\x04\x04\x04\r", "hi"},
      {"ctrl-f", "hello\r", "h\x06\r", "hello"},
      {"ctrl-f after edit", "hello\r", "jo\x06\r", "jollo"},
      {"other controls", "", "a\t\x02\x03\x0b\x1a" "b\r", "ab"},
      {"code page letters", "", "\x82\x94\r", "\x82\x94"},
  };
  for (const Case& c : cases) {
    StartConsole(host);
    host.Type(c.previous).Type(c.keys);
    if (!c.previous.empty()) ReadTypedLine();
    EXPECT_EQ(ReadTypedLine(), c.line) << c.name;
    EXPECT_EQ(host.KeysLeft(), 0u) << c.name;
  }
}

TEST_F(ScreenTest, LineEditorEchoesAndErasesOnTheScreen) {
  host.Type("kedx\bd\r");
  PutBytes("> ");
  EXPECT_EQ(ReadTypedLine(), "kedd");
  EXPECT_EQ(ScreenRow(1), "> kedd");
  EXPECT_EQ(CursorRow(), 2) << "Enter echoes a line end";
  EXPECT_EQ(CursorColumn(), 1);
  host.Type("abc\x1b\r");
  ReadTypedLine();
  EXPECT_EQ(ScreenRow(2), "");
}

// The screen row y as the erasing tests see it: '.' outside the window, the
// window's own cells as they are.
std::string RowAround(int left, int right, std::string inside) {
  inside.resize(static_cast<std::size_t>(right - left + 1), ' ');
  std::string row = std::string(static_cast<std::size_t>(left - 1), '.') + inside +
                    std::string(static_cast<std::size_t>(kScreenColumns - right), '.');
  // Matches ScreenRow, which leaves out trailing blanks; it matters when the window reaches column
  // 80. For an all-blank row find_last_not_of gives npos, npos + 1 is 0 and the row becomes empty.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

TEST_F(ScreenTest, LineEditorErasesItsEchoAcrossRowsAndScrolledWindows) {
  const std::string weekdays_prompt = "írd ide a hét mai napjának nevét: "_cp;
  // The prompt takes 34 columns, so 46 of the 47 x fill its row and the last one wraps. Erasing
  // them all has to step back over the row start.
  const std::string x47(47, 'x'), erase47(47, '\b'), ctrl_s47(47, '\x13');
  // In the window of 5 columns and 3 rows, the prompt and 20 letters leave ijklm, nopqr and st
  // visible. Nine Backspaces reach back to just after k, where Z goes; Esc stops at i, the
  // window's corner, so Q lands there. In the filelist case 77 n and x fill all 78 columns, the
  // cursor wraps to row 3, and Enter takes it to row 4.
  struct Case {
    const char* name;
    int left, top, right, bottom;
    std::string before, keys, line;
    std::vector<std::string> rows;  // the window's top rows after the line
    int row_after;                  // the window row the cursor stands on after the line
  } cases[] = {
      {"weekdays: 47 x, 47 Backspace, kedd", 1, 1, 80, 25, "\r\n\r\n" + weekdays_prompt, x47 + erase47 + "kedd\r",
       "kedd", {"", "", weekdays_prompt + "kedd", ""}, 4},
      {"Ctrl-S across the row", 1, 1, 80, 25, "\r\n\r\n" + weekdays_prompt, x47 + ctrl_s47 + "kedd\r", "kedd",
       {"", "", weekdays_prompt + "kedd", ""}, 4},
      {"Esc across the row", 1, 1, 80, 25, "\r\n\r\n" + weekdays_prompt, x47 + "\x1b" "kedd\r", "kedd",
       {"", "", weekdays_prompt + "kedd", ""}, 4},
      {"Ctrl-A across the row", 1, 1, 80, 25, "\r\n\r\n" + weekdays_prompt, x47 + "\x01\r", "",
       {"", "", weekdays_prompt, ""}, 4},
      {"one step back over the row start", 1, 1, 80, 25, weekdays_prompt, x47 + "\b\b\r", std::string(45, 'x'),
       {weekdays_prompt + std::string(45, 'x'), ""}, 2},
      {"filelist's prompt window", 2, 2, 79, 24, "A listázandó file neve:\r\n"_cp,
       std::string(100, 'n') + std::string(23, '\b') + "x\r", std::string(77, 'n') + "x",
       {"A listázandó file neve:"_cp, std::string(77, 'n') + "x", "", ""}, 4},
      {"echo that scrolled the window", 10, 5, 14, 7, "> ", "abcdefghijklmnopqrst" + std::string(9, '\b') + "Z\r",
       "abcdefghijkZ", {"ijkZ", "", ""}, 2},
      {"Esc stops where the scrolled echo left the window", 10, 5, 14, 7, "> ",
       "abcdefghijklmnopqrst\x1b" "Q\r", "Q", {"Q", "", ""}, 2},
      {"a window one column wide", 5, 5, 5, 7, "", "abcd\b\bx\r", "abx", {"x", "", ""}, 3},
  };
  for (const Case& c : cases) {
    StartConsole(host);
    // Dots outside the window reveal any erasing or scrolling that strays past its edges.
    for (ScreenCell& cell : ScreenMemory()) cell = {'.', 0x07};
    SetWindow(c.left, c.top, c.right, c.bottom);
    ClearWindow();
    PutBytes(c.before);
    host.Type(c.keys);
    EXPECT_EQ(ReadTypedLine(), c.line) << c.name;
    EXPECT_EQ(CursorRow(), c.row_after) << c.name;
    EXPECT_EQ(CursorColumn(), 1) << c.name;
    for (int y = 1; y <= kScreenRows; ++y) {
      // Wraps to a huge value for rows above the window, where it goes unused because the range
      // test on y comes first. Window rows the case doesn't list are expected blank.
      auto in_window = static_cast<std::size_t>(y - c.top);
      std::string expected = y < c.top || y > c.bottom ? std::string(kScreenColumns, '.')
                             : RowAround(c.left, c.right, in_window < c.rows.size() ? c.rows[in_window] : "");
      EXPECT_EQ(ScreenRow(y), expected) << c.name << ", row " << y;
    }
  }
}

TEST_F(ScreenTest, LineEditorHoldsAtMost126Characters) {
  host.Type(std::string(130, 'x') + "\r");
  EXPECT_EQ(ReadTypedLine(), std::string(kMaxTypedLine, 'x'));
  // Backspace works on a full line and frees one place, which z takes.
  host.Type(std::string(126, 'y') + "\b" + "z\r");
  EXPECT_EQ(ReadTypedLine(), std::string(125, 'y') + "z");
}

TEST_F(ScreenTest, LineEditorIgnoresFunctionAndCursorKeys) {
  host.Type("a").Extended(75).Extended(83).Type("b\r");
  EXPECT_EQ(ReadTypedLine(), "ab");
}

TEST_F(ScreenTest, EndOfKeysEndsAPartlyTypedLine) {
  // No Enter is queued: running out of keys ends a non-empty line as Enter would, line end
  // included.
  host.Type("kedd");
  EXPECT_EQ(ReadTypedLine(), "kedd");
  EXPECT_EQ(CursorRow(), 2);
}

TEST(ScreenDeathTest, EndOfKeysWithNothingTypedEndsTheProgram) {
  ScriptedHost host;
  StartConsole(host);
  // Both letters are erased again, so the line is empty when the keys run out. EXPECT_EXIT runs
  // the statement in a child process, so the exit leaves this test running.
  host.Type("ab\b\b");
  EXPECT_EXIT(ReadTypedLine(), testing::ExitedWithCode(1), "standard input ended");
  ScriptedHost no_keys;
  StartConsole(no_keys);
  EXPECT_EXIT(WaitKey(), testing::ExitedWithCode(1), "standard input ended");
}
