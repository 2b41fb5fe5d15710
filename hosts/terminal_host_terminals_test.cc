// The terminal host on terminals of other sizes and kinds, and on links out of the ordinary.
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codepage.h"
#include "perfect_diff.h"
#include "pty_harness.h"
#include "screen.h"
#include "terminal_host.h"
#include "terminal_session_support.h"

namespace {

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
