#include "screen.h"

#include <gtest/gtest.h>

#include "scripted_host.h"
#include "runtime.h"
#include "text_io.h"

namespace {

class ScreenTest : public testing::Test {
 protected:
  void SetUp() override { AttachConsole(host); }
  ScriptedHost host;
};

}  // namespace

TEST_F(ScreenTest, StartsBlankLightGreyWithTheWholeScreenAsWindow) {
  EXPECT_EQ(TheConsole().attribute, 0x07);
  EXPECT_EQ(CellAt(80, 25).character, ' ');
  EXPECT_EQ(CellAt(80, 25).attribute, 0x07);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(&CellAt(3, 2), &ScreenMemory()[82]);
}

TEST_F(ScreenTest, AttachingStartsWithoutTypedAheadInputOrPendingErrors) {
  host.Type("1 2\r");
  EXPECT_EQ(ReadInteger(KeyboardInput()), 1);
  SetIoError(106);
  ScriptedHost next;
  next.Type("3\r");
  AttachConsole(next);
  EXPECT_FALSE(IoErrorPending());
  EXPECT_EQ(ReadInteger(KeyboardInput()), 3);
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
  PutBytes("abc\b\bX");
  EXPECT_EQ(ScreenRow(1), "    aXc");
  PutBytes("\r\b\bY");
  EXPECT_EQ(ScreenRow(1), "    YXc") << "BS stops at the left edge, CR goes to column 1";
  PutBytes("\nZ\a\x1b\x01");
  EXPECT_EQ(ScreenRow(2), "     Z\x1b\x01");
  EXPECT_EQ(host.beeps, 1);
}

TEST_F(ScreenTest, ColoursChangeOnlyTheirOwnBits) {
  SetTextColor(Yellow);
  EXPECT_EQ(TheConsole().attribute, 0x0E);
  SetTextBackground(Red);
  EXPECT_EQ(TheConsole().attribute, 0x4E);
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
    AttachConsole(host);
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

TEST_F(ScreenTest, LineEditorHoldsAtMost126Characters) {
  host.Type(std::string(130, 'x') + "\r");
  EXPECT_EQ(ReadTypedLine(), std::string(kMaxTypedLine, 'x'));
  host.Type(std::string(126, 'y') + "\b" + "z\r");
  EXPECT_EQ(ReadTypedLine(), std::string(125, 'y') + "z");
}

TEST_F(ScreenTest, LineEditorIgnoresFunctionAndCursorKeys) {
  host.Type("a").Extended(75).Extended(83).Type("b\r");
  EXPECT_EQ(ReadTypedLine(), "ab");
}

TEST_F(ScreenTest, EndOfKeysEndsAPartlyTypedLine) {
  host.Type("kedd");
  EXPECT_EQ(ReadTypedLine(), "kedd");
  EXPECT_EQ(CursorRow(), 2);
}

TEST(ScreenDeathTest, EndOfKeysWithNothingTypedEndsTheProgram) {
  ScriptedHost host;
  AttachConsole(host);
  host.Type("ab\b\b");
  EXPECT_EXIT(ReadTypedLine(), testing::ExitedWithCode(1), "standard input ended");
  ScriptedHost no_keys;
  AttachConsole(no_keys);
  EXPECT_EXIT(WaitKey(), testing::ExitedWithCode(1), "standard input ended");
}
