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

// ---------------------------------------------------------------------------
// Bytes that a terminal would take for commands stay glyphs.

TEST(TerminalHost, ShowsControlBytesOnTheScreenAsGlyphs) {
  PtySession session(PROBE_PROGRAM, ProbeMode("controls"));
  ASSERT_TRUE(session.WaitForText("Vége")) << session.ScreenText();
  EXPECT_EQ(session.Row(1), "A:←[31mX←]0;title←\\←[?1049lŤŁÉť|");
  EXPECT_EQ(session.CellAt(4, 1).foreground, session.CellAt(1, 1).foreground);
  EXPECT_EQ(session.CellAt(8, 1).foreground, 7);
  EXPECT_EQ(session.Title(), "");
  EXPECT_TRUE(session.OnAlternateScreen());
  EXPECT_EQ(session.Bells(), 0);
  EXPECT_EQ(session.Output().find('\a'), std::string::npos);
  EXPECT_EQ(session.Output().find("\x1b]"), std::string::npos);
}

TEST(TerminalHost, KeepsTypedCommandBytesFromReachingTheTerminal) {
  WeekdaysAtPrompt weekdays;
  PtySession& session = weekdays.session;
  // A command string is a sequence of the terminal's and dropped whole; BEL and
  // the eight-bit introducers typed as characters are no keys the line takes;
  // what is left is text, and the code page's letters at the introducers' byte
  // values are letters.
  session.Send("ab\x1b]2;TITLE\a");
  session.Send("\xc2\x9b" "31m\xc2\x9d" "0;X\aŤŁÉť\r");
  ASSERT_TRUE(session.WaitForText(kFinalWait)) << session.ScreenText();
  EXPECT_EQ(session.Row(3), kPrompt + "ab31m0;XŤŁÉť");
  EXPECT_EQ(session.CellAt(36, 3).foreground, 7);
  EXPECT_EQ(session.Title(), "");
  EXPECT_TRUE(session.OnAlternateScreen());
  EXPECT_EQ(session.Output().find('\a'), std::string::npos);
  EXPECT_EQ(session.Output().find("\x1b]"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Keys.

struct KeyCase {
  std::variant<PtyKey, std::string> press;
  std::string shown;  // what the probe writes for it; empty when the key is ignored
};

TEST(TerminalHost, TurnsTerminalKeysIntoConsoleKeys) {
  const KeyCase cases[] = {
      {PtyKey::kUp, "0 72"},       {PtyKey::kDown, "0 80"},     {PtyKey::kLeft, "0 75"},
      {PtyKey::kRight, "0 77"},    {PtyKey::kHome, "0 71"},     {PtyKey::kEnd, "0 79"},
      {PtyKey::kPageUp, "0 73"},   {PtyKey::kPageDown, "0 81"}, {PtyKey::kInsert, "0 82"},
      {PtyKey::kDelete, "0 83"},   {PtyKey::kF1, "0 59"},       {PtyKey::kF4, "0 62"},
      {PtyKey::kF5, "0 63"},       {PtyKey::kF10, "0 68"},      {PtyKey::kF11, "0 133"},
      {PtyKey::kF12, "0 134"},     {PtyKey::kEnter, "13"},      {PtyKey::kBackspace, "8"},
      {std::string("\b"), "8"},    {PtyKey::kEscape, "27"},     {PtyKey::kTab, "9"},
      {std::string("\x01"), "1"},  {std::string("\x13"), "19"}, {std::string("\x11"), "17"},
      {std::string("\x16"), "22"}, {std::string("\x0f"), "15"}, {std::string("\x1a"), ""},
      {std::string("a"), "97"},    {std::string("ő"), "139"},   {std::string("Ű"), "235"},
      {std::string("é"), "130"},   {std::string("€"), ""},      {std::string("\x1b[1;5P"), ""},
  };
  PtySession session(PROBE_PROGRAM, ProbeMode("keys"));
  ASSERT_TRUE(session.WaitForText("Billentyűk:")) << session.ScreenText();
  int count = 0;
  for (const KeyCase& key : cases) {
    if (const PtyKey* named = std::get_if<PtyKey>(&key.press))
      session.Press(*named);
    else
      session.Send(std::get<std::string>(key.press));
    std::string shown = key.shown;
    if (shown.empty()) {
      // An ignored key leaves nothing; the next key is counted in its place.
      session.Send("z");
      shown = "122";
    }
    std::string expected = std::to_string(++count) + ": " + shown;
    session.WaitUntil([&] { return session.Row(2) == expected; });
    EXPECT_EQ(session.Row(2), expected) << "case " << count;
  }
  session.Send("q");
  EXPECT_EQ(session.WaitForExit().status, 0);
}

// What a terminal sends of its own (a mouse's reports, focus changes, the
// markers around a paste, answers) is dropped whole, never typed.
TEST(TerminalHost, DropsTheTerminalsReportsWhole) {
  PtySession session(PROBE_PROGRAM, ProbeMode("keys"));
  ASSERT_TRUE(session.WaitForText("Billentyűk:")) << session.ScreenText();
  session.Send("\x1b[<0;10;5M\x1b[<0;10;5m\x1b[M !!\x1b[I\x1b[O\x1b[200~\x1b[201~\x1b]11;rgb:0/0/0\x07" "b");
  ASSERT_TRUE(session.WaitUntil([&] { return session.Row(2).ends_with(": 98"); })) << session.ScreenText();
  EXPECT_EQ(session.Row(2), "1: 98");
  session.Send("q");
  EXPECT_EQ(session.WaitForExit().status, 0);
}

TEST(TerminalHost, EndsWeekdaysNormallyWithAnArrowAtTheLastWait) {
  WeekdaysAtPrompt weekdays;
  PtySession& session = weekdays.session;
  session.Type("kedd\r");
  ASSERT_TRUE(session.WaitForText(kFinalWait));
  session.Press(PtyKey::kDown);
  PtyExit ended = session.WaitForExit();
  EXPECT_EQ(ended.status, 0);
  EXPECT_FALSE(ended.signalled);
}

TEST(TerminalHost, ErasesWithBackspaceAndEscapeInLineInput) {
  struct LineCase {
    std::string keys;
    std::string echoed;
  };
  const LineCase cases[] = {
      {"kedx\x7f" "d\r", "kedd"},
      {"kedx\b" "d\r", "kedd"},
      {"szombat\x1b" "kedd\r", "kedd"},
  };
  for (const LineCase& line : cases) {
    WeekdaysAtPrompt weekdays;
    PtySession& session = weekdays.session;
    session.Send(line.keys);
    ASSERT_TRUE(session.WaitForText(kFinalWait)) << session.ScreenText();
    EXPECT_EQ(session.Row(3), kPrompt + line.echoed);
    EXPECT_EQ(session.Row(5), "A beolvasott nap (ami a mai nap): KEDD");
  }
}

// ---------------------------------------------------------------------------
// Every way out gives the terminal back and leaves the last screen readable.

TEST(TerminalHost, BreaksOffWithCtrlCAndRestoresTheTerminal) {
  WeekdaysAtPrompt weekdays;
  PtySession& session = weekdays.session;
  EXPECT_FALSE(SameModes(session.Modes(), session.InitialModes()));
  session.Type("ke");
  ASSERT_TRUE(session.WaitForText(kPrompt + "ke"));
  session.Send("\x03");
  PtyExit ended = session.WaitForExit();
  EXPECT_EQ(ended.status, kBreakExitStatus);
  EXPECT_TRUE(SameModes(session.Modes(), session.InitialModes()));
  EXPECT_FALSE(session.OnAlternateScreen());
  EXPECT_TRUE(session.CursorVisible());
  EXPECT_EQ(session.Row(3), kPrompt + "ke");
}

TEST(TerminalHost, LeavesTheLastScreenAfterANormalEnd) {
  WeekdaysAtPrompt weekdays;
  PtySession& session = weekdays.session;
  session.Type("vasarnap\r");
  ASSERT_TRUE(session.WaitForText(kFinalWait));
  session.Type(" ");
  EXPECT_EQ(session.WaitForExit().status, 0);
  EXPECT_FALSE(session.OnAlternateScreen());
  EXPECT_TRUE(SameModes(session.Modes(), session.InitialModes()));
  EXPECT_EQ(session.Row(1), std::string(24, ' ') + "Hetek napjai - program");
  EXPECT_EQ(session.Row(3), kPrompt + "vasarnap");
  EXPECT_EQ(session.Row(10), "A beolvasott nap hétvégére esik.");
  EXPECT_EQ(session.Row(12), kFinalWait);
  EXPECT_EQ(session.CursorRow(), 13);
  EXPECT_EQ(session.CursorColumn(), 1);
}

TEST(TerminalHost, LeavesARunTimeErrorReadableAfterTheProgram) {
  PtySession session(PROBE_PROGRAM, ProbeMode("crash"));
  PtyExit ended = session.WaitForExit();
  EXPECT_EQ(ended.status, 201);
  EXPECT_FALSE(session.OnAlternateScreen());
  EXPECT_TRUE(SameModes(session.Modes(), session.InitialModes()));
  EXPECT_EQ(session.Row(1), "Itt a vége.");
  EXPECT_EQ(session.Row(2).rfind("Runtime error 201 at ", 0), 0u) << session.ScreenText();
  // The same message once more from standard error, below the screen.
  EXPECT_EQ(session.Row(3).rfind("Runtime error 201 at ", 0), 0u) << session.ScreenText();
  EXPECT_EQ(session.CellAt(1, 1).foreground, -1);
}

TEST(TerminalHost, LeavesTheScreenInItsColoursAfterTheProgram) {
  PtySession session(HEAPDEMO_PROGRAM);
  ASSERT_TRUE(session.WaitForText("MEMÓRIAKEZELÉS")) << session.ScreenText();
  session.Type("    ");
  EXPECT_EQ(session.WaitForExit().status, 0);
  EXPECT_FALSE(session.OnAlternateScreen());
  EXPECT_EQ(session.Row(1), "MEMÓRIAKEZELÉS");
  EXPECT_EQ(session.CellAt(1, 1).foreground, 1);
  EXPECT_EQ(session.CellAt(1, 4).foreground, 15);
}

TEST(TerminalHost, RestoresTheTerminalWhenTerminatedOrHungUp) {
  for (int signal_number : {SIGTERM, SIGHUP}) {
    WeekdaysAtPrompt weekdays;
    PtySession& session = weekdays.session;
    session.Type("ked");
    ASSERT_TRUE(session.WaitForText(kPrompt + "ked"));
    session.Signal(signal_number);
    PtyExit ended = session.WaitForExit();
    EXPECT_EQ(ended.status, 128 + signal_number) << "signal " << signal_number;
    EXPECT_TRUE(SameModes(session.Modes(), session.InitialModes())) << "signal " << signal_number;
    EXPECT_FALSE(session.OnAlternateScreen()) << "signal " << signal_number;
    EXPECT_TRUE(session.CursorVisible()) << "signal " << signal_number;
    EXPECT_EQ(session.Row(3), kPrompt + "ked") << "signal " << signal_number;
  }
}

// ---------------------------------------------------------------------------
// Terminal size, job control, and terminals the host cannot drive.

TEST(TerminalHost, ShowsANoticeWhileTheTerminalIsTooSmall) {
  WeekdaysAtPrompt weekdays;
  PtySession& session = weekdays.session;
  session.Resize(20, 60);
  ASSERT_TRUE(session.WaitForText("most 60×20.")) << session.ScreenText();
  EXPECT_EQ(session.Row(1), "A terminál túl kicsi.");
  EXPECT_EQ(session.Row(2), "Legalább 80×25 kell,");
  session.Resize(25, 80);
  ASSERT_TRUE(session.WaitForText(kPromptRow)) << session.ScreenText();
  EXPECT_EQ(session.Row(3), kPromptRow);
  session.Type("kedd\r");
  ASSERT_TRUE(session.WaitForText(kFinalWait)) << session.ScreenText();
  EXPECT_EQ(session.Row(5), "A beolvasott nap (ami a mai nap): KEDD");
}

TEST(TerminalHost, RedrawsTheWholeScreenOnALargerTerminal) {
  PtyOptions options;
  options.rows = 30;
  options.columns = 90;
  WeekdaysAtPrompt weekdays(options);
  PtySession& session = weekdays.session;
  session.Resize(40, 100);
  session.Type("hetfo\r");
  ASSERT_TRUE(session.WaitForText(kFinalWait)) << session.ScreenText();
  EXPECT_EQ(session.Row(1), std::string(24, ' ') + "Hetek napjai - program");
  EXPECT_EQ(session.Row(7), "Holnap KEDD lesz.");
}

TEST(TerminalHost, FallsBackToTextFramesOnATerminalItCannotDrive) {
  struct TermCase {
    std::string term;
    std::string reason;
  };
  const TermCase cases[] = {{"", "TERM is not set"}, {"no-such-terminal-type", "is unknown"},
                            {"dumb", "cannot place the cursor"}};
  for (const TermCase& unusable : cases) {
    PtyOptions options;
    options.term = unusable.term;
    options.rows = 60;  // the reason and the whole first frame
    PtySession session(WEEKDAYS_PROGRAM, options);
    ASSERT_TRUE(session.WaitForText(kPromptRow)) << unusable.term << "\n" << session.ScreenText();
    EXPECT_NE(session.ScreenText().find(unusable.reason), std::string::npos)
        << unusable.term << "\n" << session.ScreenText();
    EXPECT_FALSE(session.OnAlternateScreen());
    session.Send("kedd\n\n");
    EXPECT_EQ(session.WaitForExit().status, 0) << unusable.term;
  }
}

// Terminals that draw lines from the set G0 names (xterm) or from G1, which
// the host must have named line drawing first.
TEST(TerminalHost, ShowsPlainLettersAndLineDrawingsWithoutAUtf8Locale) {
  for (std::string term : {"xterm-256color", "vt100", "vt102", "screen", "tmux-256color", "linux", "xterm-mono"}) {
    SCOPED_TRACE(term);
    PtyOptions options = ProbeMode("boxes");
    options.locale = "C";
    options.term = term;
    PtySession session(PROBE_PROGRAM, options);
    ASSERT_TRUE(session.WaitForText("Arvizturo tukorfurogep")) << session.ScreenText();
    EXPECT_EQ(session.Row(1), "┌──┐ ┌──┐");
    EXPECT_EQ(session.Row(2), "│o │ │u │");
    EXPECT_EQ(session.Row(3), "└──┘ └──┘");
  }
}

TEST(TerminalHost, ShowsLineDrawingsAsTheirGlyphsInAUtf8Locale) {
  PtySession session(PROBE_PROGRAM, ProbeMode("boxes"));
  ASSERT_TRUE(session.WaitForText("Árvíztűrő tükörfúrógép")) << session.ScreenText();
  EXPECT_EQ(session.Row(1), "╔══╗ ┌──┐");
  EXPECT_EQ(session.Row(2), "║ő ║ │ű │");
  EXPECT_EQ(session.Row(3), "╚══╝ └──┘");
}

TEST(TerminalHost, BreaksOffWithCtrlCDuringAPause) {
  PtySession session(PROBE_PROGRAM, ProbeMode("pause"));
  ASSERT_TRUE(session.WaitForText("Várj...")) << session.ScreenText();
  session.Send("\x03");
  EXPECT_EQ(session.WaitForExit().status, kBreakExitStatus);
  EXPECT_TRUE(SameModes(session.Modes(), session.InitialModes()));
}

TEST(TerminalHostDeathTest, StopsWithAWriteErrorWhenTheTerminalTakesNoMore) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto present_after_the_terminal_closed = [] {
    int master = -1, slave = -1;
    winsize size{};
    size.ws_row = kScreenRows;
    size.ws_col = kScreenColumns;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) _exit(2);
    setenv("TERM", "xterm-256color", 1);
    std::string why_not;
    std::unique_ptr<TerminalHost> host =
        TerminalHost::Open(fdopen(dup(slave), "r"), fdopen(dup(slave), "w"), why_not);
    if (!host) _exit(3);
    Console console;
    console.screen.fill({' ', 0x07});
    host->Present(console);
    close(master);
    console.screen[0] = {'A', 0x1E};
    host->Present(console);
    _exit(0);
  };
  EXPECT_EXIT(present_after_the_terminal_closed(), testing::ExitedWithCode(101), "Runtime error 101");
}

}  // namespace

// ---------------------------------------------------------------------------
// Terminals and links out of the ordinary.

namespace {

// A program started with options, given keys once it shows ready, and left
// until it shows done.
struct ScriptedStart {
  std::string program;
  std::string directory;
  std::string ready, keys, done;
};

const ScriptedStart kScriptedStarts[] = {
    {WEEKDAYS_PROGRAM, "", kPromptRow, "kedd\r", kFinalWait},
    {FILELIST_PROGRAM, FILELIST_DIRECTORY, "A listázandó file neve:", "samples/varosok.txt\r",
     "Nyomj egy gombot a folytatáshoz!"},
};

// UTF-8 text as a terminal without the code page's letters shows it.
std::string WithStandIns(const std::string& text) {
  std::string plain;
  for (char byte : Cp852(text)) plain += PlainStandIn(static_cast<std::uint8_t>(byte));
  return plain;
}

// Every cell of the console's part of the terminal, and the cursor, alike.
void ExpectSameScreen(const PtySession& expected, const PtySession& actual) {
  EXPECT_EQ(expected.ScreenText(), actual.ScreenText());
  int unlike = 0;
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x)
      if (!LookAlike(expected.CellAt(x, y), actual.CellAt(x, y)) && unlike++ == 0) ADD_FAILURE() << "first unlike cell " << x << "," << y;
  EXPECT_EQ(unlike, 0);
  EXPECT_EQ(expected.CursorRow(), actual.CursorRow());
  EXPECT_EQ(expected.CursorColumn(), actual.CursorColumn());
}

}  // namespace

TEST(TerminalHost, ShowsTheSameScreenWhenStartedTooSmallAndThenEnlarged) {
  for (const ScriptedStart& start : kScriptedStarts) {
    SCOPED_TRACE(start.program);
    PtyOptions usual;
    usual.directory = start.directory;
    PtyOptions small = usual;
    small.rows = kScreenRows - 1;
    small.columns = kScreenColumns - 1;
    PtySession enlarged(start.program, small);
    ASSERT_TRUE(enlarged.WaitForText("most 79×24.")) << enlarged.ScreenText();
    enlarged.Resize(kScreenRows, kScreenColumns);
    ASSERT_TRUE(enlarged.WaitForText(start.ready)) << enlarged.ScreenText();
    PtySession fresh(start.program, usual);
    ASSERT_TRUE(fresh.WaitForText(start.ready)) << fresh.ScreenText();
    for (PtySession* session : {&enlarged, &fresh}) {
      session->Send(start.keys);
      ASSERT_TRUE(session->WaitForText(start.done)) << session->ScreenText();
    }
    // The last update's cursor comes with it.
    fresh.WaitUntil([&] { return enlarged.CursorRow() == fresh.CursorRow(); }, std::chrono::milliseconds(500));
    ExpectSameScreen(fresh, enlarged);
  }
}

// How often the output repeats a character (ECMA-48 REP) anywhere but right
// after the character it repeats, where some terminals (tmux) do not take it.
int RepeatsAwayFromTheirCharacter(std::string_view output) {
  int away = 0;
  bool after_character = false;
  for (std::size_t at = 0; at < output.size(); ++at) {
    if (output[at] != '\x1b') {
      after_character = static_cast<unsigned char>(output[at]) >= 32;
      continue;
    }
    std::size_t end = at + 1;
    if (end < output.size() && output[end] == '[') {
      ++end;
      while (end < output.size() && (output[end] < 0x40 || output[end] > 0x7E)) ++end;
      if (end < output.size() && output[end] == 'b' && !after_character) ++away;
    } else if (end < output.size() && (output[end] == '(' || output[end] == ')')) {
      ++end;
    }
    at = end;
    after_character = false;
  }
  return away;
}

// Outside a UTF-8 locale the letters are plain stand-ins, and every blank
// between the words stays where it is.
TEST(TerminalHost, ShowsEveryBlankOfARowWithoutAUtf8Locale) {
  const ScriptedStart& start = kScriptedStarts[1];
  PtyOptions utf8;
  utf8.directory = start.directory;
  PtyOptions plain = utf8;
  plain.locale = "C";
  PtySession letters(start.program, utf8), stand_ins(start.program, plain);
  auto shows = [](PtySession& session, const std::string& text) {
    return session.WaitUntil([&] {
      std::string screen = session.ScreenText();
      return screen.find(text) != std::string::npos || screen.find(WithStandIns(text)) != std::string::npos;
    });
  };
  for (PtySession* session : {&letters, &stand_ins}) {
    ASSERT_TRUE(shows(*session, start.ready)) << session->ScreenText();
    session->Send(start.keys);
    ASSERT_TRUE(shows(*session, start.done)) << session->ScreenText();
  }
  for (int y = 1; y <= kScreenRows; ++y) EXPECT_EQ(stand_ins.Row(y), WithStandIns(letters.Row(y))) << "row " << y;
  EXPECT_EQ(RepeatsAwayFromTheirCharacter(stand_ins.Output()), 0);
}

// A terminal that wants delays after some of its commands gets none: a
// pseudo-terminal would show terminfo's padding as text.
TEST(TerminalHost, SendsNoPaddingAsText) {
  for (std::string term : {"vt100", "vt102"}) {
    SCOPED_TRACE(term);
    PtyOptions options;
    options.term = term;
    WeekdaysAtPrompt weekdays(options);
    PtySession& session = weekdays.session;
    session.Type("kedd\r");
    ASSERT_TRUE(session.WaitForText(kFinalWait)) << session.ScreenText();
    EXPECT_EQ(session.Row(5), "A beolvasott nap (ami a mai nap): KEDD");
    session.Type(" ");
    EXPECT_EQ(session.WaitForExit().status, 0);
    EXPECT_EQ(session.Output().find("$<"), std::string::npos);
    EXPECT_EQ(session.ScreenText().find("$<"), std::string::npos) << session.ScreenText();
  }
}

// A byte that makes no character of the locale is no key; a character whose
// bytes come in two reads is one key.
TEST(TerminalHost, TakesACharacterSplitAcrossReadsAsOneKeyAndABrokenOneAsNone) {
  PtyOptions options = ProbeMode("keys");
  options.note_terminal_calls = true;
  PtySession session(PROBE_PROGRAM, options);
  ASSERT_TRUE(session.WaitForText("Billentyűk:")) << session.ScreenText();
  auto bytes_read = [&] {
    std::size_t total = 0;
    for (const PtyTerminalCall& call : session.TerminalCalls()) total += call.write ? 0 : call.bytes;
    return total;
  };
  session.Send("\xe9");
  session.Send("a");
  ASSERT_TRUE(session.WaitUntil([&] { return session.Row(2) == "1: 97"; })) << session.ScreenText();
  const std::string e_acute = "é";
  session.Send(e_acute.substr(0, 1));
  // The program has read the first byte alone before the second one comes.
  ASSERT_TRUE(session.WaitUntil([&] { return bytes_read() == 3; })) << bytes_read();
  session.Send(e_acute.substr(1));
  ASSERT_TRUE(session.WaitUntil([&] { return session.Row(2) == "2: 130"; })) << session.ScreenText();
  session.Send("q");
  EXPECT_EQ(session.WaitForExit().status, 0);
}
