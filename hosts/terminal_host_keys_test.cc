// The terminal host's keys, and the terminal it gives back however the program ends.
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
// Bytes that a terminal would take for commands stay glyphs.

TEST(TerminalHost, ShowsControlBytesOnTheScreenAsGlyphs) {
  PtySession session(PROBE_PROGRAM, ProbeMode("controls"));
  ASSERT_TRUE(session.WaitForText("Vége")) << session.ScreenText();
  EXPECT_EQ(session.Row(1), "A:←[31mX←]0;title←\\←[?1049lŤŁÉť|");
  // Column 4 is the bracket after the arrow glyph and column 8 the X that follows the glyphs of
  // ESC [31m. Had those bytes gone out as a command, the X would have turned red.
  EXPECT_EQ(session.CellAt(4, 1).foreground, session.CellAt(1, 1).foreground);
  EXPECT_EQ(session.CellAt(8, 1).foreground, 7);
  EXPECT_EQ(session.Title(), "");
  EXPECT_TRUE(session.OnAlternateScreen());
  EXPECT_EQ(session.Bells(), 0);
  // The raw output is searched as well, because a terminal can swallow a BEL or a title command
  // without leaving a trace in its cells.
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
  // C2 9B and C2 9D are the UTF-8 forms of the eight-bit introducers U+009B and U+009D. The
  // literals are split because a hex escape takes in every hex digit after it, so 9b would run on
  // into 31.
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
  // Either a key named for the harness to press or the exact bytes to send.
  std::variant<PtyKey, std::string> press;
  std::string shown;  // what the probe writes for it; empty when the key is ignored
};

TEST(TerminalHost, TurnsTerminalKeysIntoConsoleKeys) {
  // A plain key shows its code in the console's code page (ő is 139), an extended one shows 0 and
  // its scan code. Ctrl-S, Ctrl-Q, Ctrl-V and Ctrl-O arrive as 19, 17, 22 and 15 only because Open
  // clears IXON and IEXTEN; Enter stays 13 because ICRNL is cleared. Ctrl-Z shows nothing, since
  // Take suspends on it and queues no key.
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
    // The number catches keys that should have been ignored. Ctrl-Z is the 27th case, so its z
    // must show as "27: 122"; had Ctrl-Z been counted too, the z would be number 28.
    std::string expected = std::to_string(++count) + ": " + shown;
    // Waiting for each key's row before sending the next keeps a lone Escape apart from the Tab
    // after it; the host takes an escape byte for the Escape key only once 25 ms pass with nothing
    // following. The result is not checked here, so that the comparison below reports the actual
    // row.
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
  // In order: a mouse press and release, an older mouse report with three bytes after its M, focus
  // in and out, the two paste markers, and a colour answer ended by BEL. The b stands in a literal
  // of its own because it is a hex digit and would extend the escape.
  session.Send("\x1b[<0;10;5M\x1b[<0;10;5m\x1b[M !!\x1b[I\x1b[O\x1b[200~\x1b[201~\x1b]11;rgb:0/0/0\x07" "b");
  // The wait accepts b under whatever number, and the next check demands number 1, so a leaked
  // byte fails with the row shown and not by running out of time.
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
  // An arrow is an extended key with code 0, and the last wait must accept it like any other key.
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
  // Both bytes that terminals send for Backspace must erase the x. In the last case Escape clears
  // the whole line, and the k right behind it must still count as a letter and not as part of an
  // escape sequence.
  const LineCase cases[] = {
      {"kedx\x7f" "d\r", "kedd"},
      {"kedx\b" "d\r", "kedd"},
      {"szombat\x1b" "kedd\r", "kedd"},
  };
  for (const LineCase& line : cases) {
    // Each line gets a program of its own, as one run reads the day once and then goes on to its
    // last wait.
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
  // The modes must differ while the program runs, or finding them equal at the end would prove
  // nothing.
  EXPECT_FALSE(SameModes(session.Modes(), session.InitialModes()));
  session.Type("ke");
  ASSERT_TRUE(session.WaitForText(kPrompt + "ke"));
  // With ISIG cleared the terminal raises no signal for this byte; the host reads it as code 3 and
  // exits with the break status.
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
  // The last filled row is 12, and its closing CR LF leaves the shell's cursor at the start of row
  // 13.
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
  // A search from position 0 backwards can match only at the start of the row, so the address
  // after "at" is left open.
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
  // The program has left the second screen by now, so these colours belong to the copy written to
  // the normal screen and show that its switches went out with the letters.
  EXPECT_EQ(session.CellAt(1, 1).foreground, 1);
  EXPECT_EQ(session.CellAt(1, 4).foreground, 15);
}

TEST(TerminalHost, RestoresTheTerminalWhenTerminatedOrHungUp) {
  for (int signal_number : {SIGTERM, SIGHUP}) {
    WeekdaysAtPrompt weekdays;
    PtySession& session = weekdays.session;
    session.Type("ked");
    // Update hands the screen to the signal handler before sending it to the terminal. Once "ked"
    // can be seen here, the handler's copy holds it too, and row 3 can be relied on after the
    // signal.
    ASSERT_TRUE(session.WaitForText(kPrompt + "ked"));
    session.Signal(signal_number);
    PtyExit ended = session.WaitForExit();
    // The status follows the shell's convention: 143 for SIGTERM (15) and 129 for SIGHUP (1).
    EXPECT_EQ(ended.status, 128 + signal_number) << "signal " << signal_number;
    EXPECT_TRUE(SameModes(session.Modes(), session.InitialModes())) << "signal " << signal_number;
    EXPECT_FALSE(session.OnAlternateScreen()) << "signal " << signal_number;
    EXPECT_TRUE(session.CursorVisible()) << "signal " << signal_number;
    EXPECT_EQ(session.Row(3), kPrompt + "ked") << "signal " << signal_number;
  }
}


// A byte that makes no character of the locale is no key; a character whose
// bytes come in two reads is one key.
TEST(TerminalHost, TakesACharacterSplitAcrossReadsAsOneKeyAndABrokenOneAsNone) {
  PtyOptions options = ProbeMode("keys");
  options.note_terminal_calls = true;
  PtySession session(PROBE_PROGRAM, options);
  ASSERT_TRUE(session.WaitForText("Billentyűk:")) << session.ScreenText();
  // Adds up what the program has read from the terminal so far; writes count as nothing.
  auto bytes_read = [&] {
    std::size_t total = 0;
    for (const PtyTerminalCall& call : session.TerminalCalls()) total += call.write ? 0 : call.bytes;
    return total;
  };
  // E9 opens a three-byte UTF-8 character, but the a after it cannot continue one. The broken byte
  // is dropped and the a must still come through as key number 1.
  session.Send("\xe9");
  session.Send("a");
  ASSERT_TRUE(session.WaitUntil([&] { return session.Row(2) == "1: 97"; })) << session.ScreenText();
  const std::string e_acute = "é";
  // With E9 and a already read, the first byte of é brings the total to 3.
  session.Send(e_acute.substr(0, 1));
  // The program has read the first byte alone before the second one comes.
  ASSERT_TRUE(session.WaitUntil([&] { return bytes_read() == 3; })) << bytes_read();
  // The decoder has to keep the first byte from one read to the next; joined, the two give one
  // key, 130 in the code page, numbered 2.
  session.Send(e_acute.substr(1));
  ASSERT_TRUE(session.WaitUntil([&] { return session.Row(2) == "2: 130"; })) << session.ScreenText();
  session.Send("q");
  EXPECT_EQ(session.WaitForExit().status, 0);
}

}  // namespace
