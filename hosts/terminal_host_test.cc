#include "terminal_host.h"

#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "codepage.h"
#include "perfect_diff.h"
#include "pty_harness.h"
#include "screen.h"
#include "terminal_session_support.h"

namespace {


// What a stretch of terminal output shows, without its control sequences.
std::string TextOutsideCommands(std::string_view output) {
  std::string text;
  for (std::size_t at = 0; at < output.size(); ++at) {
    if (output[at] != '\x1b') {
      text += output[at];
      continue;
    }
    if (at + 1 < output.size() && output[at + 1] == '[') {
      at += 2;
      while (at < output.size() && (output[at] < 0x40 || output[at] > 0x7E)) ++at;
    } else {
      // A character set choice such as ESC ( B has one more byte than the others.
      bool charset = at + 1 < output.size() && (output[at + 1] == '(' || output[at + 1] == ')');
      at += charset ? 2 : 1;
    }
  }
  return text;
}

// How many writes the program sent to the terminal before the first key and
// after each key in turn (until it read the next one), given the keys' sizes in
// bytes; and how many it sent while a key was only partly read.
struct WritesPerKey {
  std::vector<int> after_key;
  int inside_a_key = 0;
};

WritesPerKey CountWritesPerKey(const PtySession& session, const std::vector<std::size_t>& key_sizes) {
  WritesPerKey counted;
  counted.after_key.assign(key_sizes.size() + 1, 0);
  std::size_t keys_read = 0, bytes_into_key = 0;
  for (const PtyTerminalCall& call : session.TerminalCalls()) {
    if (!call.write) {
      bytes_into_key += call.bytes;
      while (keys_read < key_sizes.size() && bytes_into_key >= key_sizes[keys_read])
        bytes_into_key -= key_sizes[keys_read++];
    } else if (bytes_into_key != 0) {
      ++counted.inside_a_key;
    } else {
      ++counted.after_key[keys_read];
    }
  }
  return counted;
}

// ---------------------------------------------------------------------------
// Text, colours and the cursor as the terminal shows them.

TEST(TerminalHost, ShowsHungarianTextAndTheAnswerLines) {
  WeekdaysAtPrompt weekdays;
  PtySession& session = weekdays.session;
  EXPECT_EQ(session.Row(1), std::string(24, ' ') + "Hetek napjai - program");
  EXPECT_EQ(session.Row(3), kPromptRow);
  session.Type("kedd\r");
  ASSERT_TRUE(session.WaitForText(kFinalWait)) << session.ScreenText();
  EXPECT_EQ(session.Row(3), kPrompt + "kedd");
  EXPECT_EQ(session.Row(5), "A beolvasott nap (ami a mai nap): KEDD");
  EXPECT_EQ(session.Row(6), "Tegnap HETFO volt.");
  EXPECT_EQ(session.Row(7), "Holnap SZERDA lesz.");
  EXPECT_EQ(session.Row(9), "A beolvasott nap hétköznap.");
  EXPECT_EQ(session.Row(10), "A beolvasott nap nem hétvégére esik.");
  EXPECT_EQ(session.Row(12), kFinalWait);
}

TEST(TerminalHost, ShowsTheCursorWhereTheProgramWaits) {
  WeekdaysAtPrompt weekdays;
  PtySession& session = weekdays.session;
  EXPECT_TRUE(session.WaitUntil([&] { return session.CursorRow() == 3 && session.CursorColumn() == 35; }))
      << session.CursorColumn() << "," << session.CursorRow();
  EXPECT_TRUE(session.CursorVisible());
  session.Type("ke");
  ASSERT_TRUE(session.WaitUntil([&] { return session.CursorColumn() == 37; }));
  EXPECT_EQ(session.Row(3), kPrompt + "ke");
}

TEST(TerminalHost, ShowsTheColoursTheProgramSet) {
  PtySession session(HEAPDEMO_PROGRAM);
  ASSERT_TRUE(session.WaitForText("MEMÓRIAKEZELÉS")) << session.ScreenText();
  ASSERT_TRUE(session.WaitForText("Nyomjon meg egy billentyűt")) << session.ScreenText();
  EXPECT_EQ(session.Row(1), "MEMÓRIAKEZELÉS");
  for (int x = 1; x <= 14; ++x) {
    EXPECT_EQ(session.CellAt(x, 1).foreground, 1) << "title column " << x;
    EXPECT_EQ(session.CellAt(x, 1).background, 0) << "title column " << x;
  }
  EXPECT_EQ(session.Row(4), "A kezdeti szabad helyek:");
  EXPECT_EQ(session.CellAt(1, 4).foreground, 15);
  EXPECT_EQ(session.CellAt(1, 4).background, 0);
}

TEST(TerminalHost, MapsEveryConsoleColourAndBlink) {
  PtySession session(PROBE_PROGRAM, ProbeMode("colours"));
  ASSERT_TRUE(session.WaitForText("V")) << session.ScreenText();
  // The console counts blue first, the terminal's palette red first.
  const int foregrounds[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int colour = 0; colour < 16; ++colour) {
    PtyCell cell = session.CellAt(colour + 1, 1);
    EXPECT_EQ(cell.glyph, "X");
    EXPECT_EQ(cell.foreground, foregrounds[colour]) << "colour " << colour;
    EXPECT_FALSE(cell.blink);
  }
  for (int colour = 0; colour < 8; ++colour)
    EXPECT_EQ(session.CellAt(colour + 1, 2).background, foregrounds[colour]) << "background " << colour;
  PtyCell blinking = session.CellAt(1, 3);
  EXPECT_EQ(blinking.glyph, "V");
  EXPECT_TRUE(blinking.blink);
  EXPECT_EQ(blinking.foreground, 11);
}

TEST(TerminalHost, UsesBoldAndReverseWhereTheTerminalHasFewerColours) {
  {
    PtyOptions options = ProbeMode("colours");
    options.term = "xterm";  // eight colours, 64 pairs
    PtySession session(PROBE_PROGRAM, options);
    ASSERT_TRUE(session.WaitForText("V")) << session.ScreenText();
    EXPECT_EQ(session.CellAt(2, 1).foreground, 4);
    EXPECT_FALSE(session.CellAt(2, 1).bold);
    EXPECT_EQ(session.CellAt(10, 1).foreground, 4);
    EXPECT_TRUE(session.CellAt(10, 1).bold);
    EXPECT_EQ(session.CellAt(1, 1).glyph, " ") << "black on black";
    EXPECT_EQ(session.CellAt(2, 2).background, 4);
  }
  {
    PtyOptions options = ProbeMode("colours");
    options.term = "vt100";  // no colours at all
    PtySession session(PROBE_PROGRAM, options);
    ASSERT_TRUE(session.WaitForText("V")) << session.ScreenText();
    EXPECT_EQ(session.Row(1), "XXXXXXXXXXXXXXXX");
    EXPECT_FALSE(session.CellAt(2, 1).bold);
    EXPECT_TRUE(session.CellAt(10, 1).bold);
    EXPECT_FALSE(session.CellAt(1, 2).reverse);
    EXPECT_TRUE(session.CellAt(2, 2).reverse);
    EXPECT_TRUE(session.CellAt(1, 3).blink);
  }
}

TEST(TerminalHost, SendsOnlyTheChangedCellsForAnEcho) {
  WeekdaysAtPrompt weekdays;
  PtySession& session = weekdays.session;
  std::size_t before = session.Output().size();
  session.Type("k");
  ASSERT_TRUE(session.WaitForText(kPrompt + "k"));
  // The tail of the previous update may come with it; either way the only text
  // sent is the new letter, and nothing is erased or redrawn.
  std::string echo = session.Output().substr(before);
  EXPECT_EQ(TextOutsideCommands(echo), "k") << "echo sent as: " << echo;
  for (std::string_view erase : {"\x1b[J", "\x1b[K", "\x1b[2J"})
    EXPECT_EQ(echo.find(erase), std::string::npos) << "echo sent as: " << echo;
}

TEST(TerminalHost, SendsEachUpdateInOneWrite) {
  PtyOptions options;
  options.note_terminal_calls = true;
  PtySession session(WEEKDAYS_PROGRAM, options);
  ASSERT_TRUE(session.WaitForText(kPromptRow)) << session.ScreenText();
  struct Step {
    std::string key;
    std::string row_after;  // row 3 once the key is answered
  };
  const Step steps[] = {{"k", "k"}, {"e", "ke"}, {"d", "ked"}, {"x", "kedx"}, {"\x7f", "ked"}, {"d", "kedd"}};
  std::vector<std::size_t> key_sizes;
  for (const Step& step : steps) {
    session.Send(step.key);
    key_sizes.push_back(step.key.size());
    ASSERT_TRUE(session.WaitUntil([&] { return session.Row(3) == kPrompt + step.row_after; })) << session.ScreenText();
  }
  session.Send("\r");
  ASSERT_TRUE(session.WaitForText(kFinalWait)) << session.ScreenText();
  session.Send(" ");
  key_sizes.insert(key_sizes.end(), {1, 1});
  ASSERT_EQ(session.WaitForExit().status, 0);
  WritesPerKey writes = CountWritesPerKey(session, key_sizes);
  // The first frame, each echo and the answer; what follows the last key is the
  // program's end, which gives the terminal back.
  for (std::size_t update = 0; update + 1 < writes.after_key.size(); ++update)
    EXPECT_EQ(writes.after_key[update], 1) << "update " << update;
  EXPECT_EQ(writes.inside_a_key, 0);
}

// Small updates go out from the host itself, the rest through ncurses: typed
// one key at a time, each echo on its own, the screen ends as it does when the
// keys come all at once and are answered in one update.
TEST(TerminalHost, ShowsTheSameScreenWhetherKeysComeOneByOneOrAllAtOnce) {
  const std::vector<std::string> keys = {"k", "e", "d", "x", "\x7f", "d", "\r"};
  WeekdaysAtPrompt one_by_one, all_at_once;
  for (const std::string& key : keys) {
    std::string before = one_by_one.session.ScreenText();
    int column = one_by_one.session.CursorColumn();
    one_by_one.session.Send(key);
    ASSERT_TRUE(one_by_one.session.WaitUntil([&] {
      return one_by_one.session.ScreenText() != before || one_by_one.session.CursorColumn() != column;
    })) << "key " << key << "\n" << before;
  }
  std::string together;
  for (const std::string& key : keys) together += key;
  all_at_once.session.Send(together);
  for (WeekdaysAtPrompt* weekdays : {&one_by_one, &all_at_once})
    ASSERT_TRUE(weekdays->session.WaitForText(kFinalWait)) << weekdays->session.ScreenText();
  EXPECT_EQ(one_by_one.session.ScreenText(), all_at_once.session.ScreenText());
  EXPECT_EQ(one_by_one.session.Row(3), kPrompt + "kedd");
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x)
      EXPECT_TRUE(LookAlike(one_by_one.session.CellAt(x, y), all_at_once.session.CellAt(x, y))) << x << "," << y;
  EXPECT_EQ(one_by_one.session.CursorColumn(), all_at_once.session.CursorColumn());
  EXPECT_EQ(one_by_one.session.CursorRow(), all_at_once.session.CursorRow());
}

// Echoes among cells in colour leave every other cell as it was.
TEST(TerminalHost, KeepsTheColouredCellsAroundAnEchoAsTheyWere) {
  PtySession session(PROBE_PROGRAM, ProbeMode("full"));
  ASSERT_TRUE(session.WaitForText("Billentyűk:")) << session.ScreenText();
  for (int count = 1; count <= 3; ++count) {
    char key = static_cast<char>('a' + count);
    session.Send(std::string(1, key));
    std::string row = std::to_string(count) + ": " + std::to_string(static_cast<int>(key));
    ASSERT_TRUE(session.WaitUntil([&] { return session.Row(2) == row; })) << session.ScreenText();
  }
  // Row y of the probe's screen is in colour 15 - y % 16 on y % 8, counted
  // blue first as the console does.
  const int palette[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int y = 3; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x) {
      PtyCell cell = session.CellAt(x, y);
      EXPECT_EQ(cell.glyph, std::string(1, static_cast<char>('a' + (x + y) % 26))) << x << "," << y;
      EXPECT_EQ(cell.foreground, palette[15 - y % 16]) << x << "," << y;
      EXPECT_EQ(cell.background, palette[y % 8]) << x << "," << y;
    }
  EXPECT_EQ(session.CursorRow(), 2);
  EXPECT_EQ(session.CursorColumn(), static_cast<int>(std::string("3: 100").size()) + 1);
}

// On a terminal larger than the screen the first screen stays in its 80 columns
// and 25 rows, and what lies beyond them stays blank.
TEST(TerminalHost, DrawsTheFirstScreenInItsCornerOfALargerTerminal) {
  PtyOptions options = ProbeMode("full");
  options.rows = 30;
  options.columns = 100;
  PtySession session(PROBE_PROGRAM, options);
  auto expected_glyph = [](int x, int y) -> std::optional<std::string> {
    if (y >= 3 && y <= kScreenRows && x <= kScreenColumns) return std::string(1, static_cast<char>('a' + (x + y) % 26));
    if (y > 1 || x > kScreenColumns) return std::string(" ");
    return std::nullopt;
  };
  // The first screen may reach the terminal in several reads: wait for all of it.
  ASSERT_TRUE(session.WaitForText("Billentyűk:")) << session.ScreenText();
  session.WaitUntil([&] {
    for (int y = 1; y <= 30; ++y)
      for (int x = 1; x <= 100; ++x)
        if (std::optional<std::string> glyph = expected_glyph(x, y); glyph && session.CellAt(x, y).glyph != *glyph)
          return false;
    return true;
  }, std::chrono::seconds(5));
  for (int y = 1; y <= 30; ++y)
    for (int x = 1; x <= 100; ++x) {
      PtyCell cell = session.CellAt(x, y);
      if (std::optional<std::string> glyph = expected_glyph(x, y)) {
        EXPECT_EQ(cell.glyph, *glyph) << x << "," << y;
        if (*glyph == " ") {
          EXPECT_EQ(cell.background, 0) << x << "," << y;
        }
      }
    }
}

TEST(TerminalHost, SendsNothingForAKeyThatChangesNothing) {
  PtyOptions options = ProbeMode("keys");
  options.note_terminal_calls = true;
  PtySession session(PROBE_PROGRAM, options);
  ASSERT_TRUE(session.WaitForText("Billentyűk:")) << session.ScreenText();
  session.Send("a");
  ASSERT_TRUE(session.WaitUntil([&] { return session.Row(2) == "1: 97"; })) << session.ScreenText();
  // No key of the code page: the program goes on waiting.
  session.Send("€");
  session.Send("b");
  ASSERT_TRUE(session.WaitUntil([&] { return session.Row(2) == "2: 98"; })) << session.ScreenText();
  session.Send("q");
  ASSERT_EQ(session.WaitForExit().status, 0);
  WritesPerKey writes = CountWritesPerKey(session, {1, std::string("€").size(), 1, 1});
  EXPECT_EQ(writes.after_key[0], 1);
  EXPECT_EQ(writes.after_key[1], 1);
  EXPECT_EQ(writes.after_key[2], 0);
  EXPECT_EQ(writes.after_key[3], 1);
  EXPECT_EQ(writes.inside_a_key, 0);
}

// A pause of no time shows nothing of its own: the screen goes out once, whole.
TEST(TerminalHost, SendsNothingForAPauseOfNoTime) {
  PtyOptions options = ProbeMode("nopause");
  options.note_terminal_calls = true;
  PtySession session(PROBE_PROGRAM, options);
  ASSERT_TRUE(session.WaitForText("Második")) << session.ScreenText();
  EXPECT_EQ(session.Row(1), "Első");
  session.Send("q");
  ASSERT_EQ(session.WaitForExit().status, 0);
  EXPECT_EQ(CountWritesPerKey(session, {1}).after_key[0], 1);
}

}  // namespace
