// The terminal host under a user who keeps resizing the window and under the
// signals that end a program from outside, at each kind of wait.
#include <signal.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pty_harness.h"
#include "screen.h"

namespace {

const std::string kPrompt = "írd ide a hét mai napjának nevét: ";
// The prompt as a screen row shows it, without its trailing blank.
const std::string kPromptRow = "írd ide a hét mai napjának nevét:";
const std::string kFinalWait = "Nyomj egy gombot a programból való kilépéshez...";

struct TerminalSize {
  int rows, columns;
};

// Sizes on both sides of the console's own, with each dimension alone too
// small, a very small one, and larger ones; every too small one leaves room for
// the notice's size line, which tells them apart.
const TerminalSize kStormSizes[] = {{30, 100}, {20, 60},  {26, 81},  {24, 79}, {25, 80},
                                    {24, 80},  {40, 120}, {25, 79},  {60, 200}, {3, 12}};
constexpr int kStormRounds = 10;

bool IsTooSmall(TerminalSize size) { return size.rows < kScreenRows || size.columns < kScreenColumns; }

// The notice's last line for a size, as the screen shows it.
std::string SizeLine(TerminalSize size) {
  return "most " + std::to_string(size.columns) + "×" + std::to_string(size.rows) + ".";
}

// Every cell of the console's part of the terminal, glyph and colours.
std::vector<PtyCell> ConsoleCells(const PtySession& session) {
  std::vector<PtyCell> cells;
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x) cells.push_back(session.CellAt(x, y));
  return cells;
}

// The cells with row y blanked, for comparing screens that differ only there.
std::vector<PtyCell> WithoutRow(std::vector<PtyCell> cells, int y) {
  for (int x = 0; x < kScreenColumns; ++x) cells[static_cast<std::size_t>((y - 1) * kScreenColumns + x)] = PtyCell{};
  return cells;
}

// Empty when both agree, else where and how they first differ.
std::string FirstDifference(const std::vector<PtyCell>& expected, const std::vector<PtyCell>& actual) {
  for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
    const PtyCell &want = expected[i], &got = actual[i];
    if (want.glyph == got.glyph && want.foreground == got.foreground && want.background == got.background &&
        want.bold == got.bold && want.blink == got.blink && want.reverse == got.reverse)
      continue;
    auto describe = [](const PtyCell& cell) {
      return "'" + cell.glyph + "' " + std::to_string(cell.foreground) + "/" + std::to_string(cell.background);
    };
    return "cell " + std::to_string(i % kScreenColumns + 1) + "," + std::to_string(i / kScreenColumns + 1) +
           ": expected " + describe(want) + ", got " + describe(got);
  }
  return expected.size() == actual.size() ? "" : "different sizes";
}

// A hundred resizes in rounds through the sizes, each round starting one size
// further on. Within a round nothing is read from the terminal, as when the
// program falls behind a window being dragged; after it the terminal catches up
// until it shows what the round's last size calls for: the notice with that
// size, or the whole screen as before.
void ResizeStorm(PtySession& session, const std::string& whole_screen) {
  constexpr int kSizes = static_cast<int>(std::size(kStormSizes));
  for (int round = 0; round < kStormRounds; ++round) {
    TerminalSize last{};
    for (int step = 0; step < kSizes; ++step) {
      last = kStormSizes[(round + step) % kSizes];
      session.Resize(last.rows, last.columns);
    }
    SCOPED_TRACE("round " + std::to_string(round) + " ending at " + std::to_string(last.columns) + "x" +
                 std::to_string(last.rows));
    if (IsTooSmall(last))
      ASSERT_TRUE(session.WaitUntil([&] { return session.Row(3) == SizeLine(last); })) << session.ScreenText();
    else
      ASSERT_TRUE(session.WaitUntil([&] { return session.ScreenText() == whole_screen; })) << session.ScreenText();
  }
}

PtyOptions ProbeMode(const std::string& mode) {
  PtyOptions options;
  options.arguments = {mode};
  return options;
}

// ---------------------------------------------------------------------------
// Resize storms.

TEST(TerminalStress, BringsTheWholeScreenBackAfterAResizeStormAtAKeyWait) {
  PtySession session(PROBE_PROGRAM, ProbeMode("full"));
  // The cursor is placed once the whole update is drawn.
  ASSERT_TRUE(session.WaitUntil([&] {
    return session.Row(1) == "Billentyűk:" && session.CellAt(kScreenColumns, kScreenRows).glyph != " " &&
           session.CursorRow() == 2 && session.CursorColumn() == 1;
  })) << session.ScreenText();
  const std::string whole_screen = session.ScreenText();
  const std::vector<PtyCell> before = ConsoleCells(session);
  const std::string last_row = session.Row(kScreenRows);
  ASSERT_NE(before.back().background, before[2 * kScreenColumns].background) << "rows in colours of their own";

  ResizeStorm(session, whole_screen);
  if (testing::Test::HasFatalFailure()) return;
  session.Resize(kScreenRows, kScreenColumns);

  // The answer to a key comes after everything the storm caused, so once it
  // shows, the screen is final.
  session.Send("a");
  ASSERT_TRUE(session.WaitUntil([&] { return session.Row(2) == "1: 97"; })) << session.ScreenText();
  session.Press(PtyKey::kUp);
  ASSERT_TRUE(session.WaitUntil([&] { return session.Row(2) == "2: 0 72"; })) << session.ScreenText();
  EXPECT_EQ(FirstDifference(WithoutRow(before, 2), WithoutRow(ConsoleCells(session), 2)), "");
  EXPECT_EQ(session.Row(1), "Billentyűk:");
  EXPECT_EQ(session.Row(kScreenRows), last_row);
  // The probe fills the bottom row brown on blue.
  PtyCell corner = session.CellAt(kScreenColumns, kScreenRows);
  EXPECT_EQ(corner.foreground, 3);
  EXPECT_EQ(corner.background, 4);
  EXPECT_EQ(session.CursorRow(), 2);
  EXPECT_EQ(session.CursorColumn(), 8);

  session.Send("q");
  PtyExit ended = session.WaitForExit();
  EXPECT_EQ(ended.status, 0);
  EXPECT_FALSE(ended.signalled);
  EXPECT_TRUE(SameModes(session.Modes(), session.InitialModes()));
  EXPECT_FALSE(session.OnAlternateScreen());
}

TEST(TerminalStress, KeepsAHalfTypedLineThroughAResizeStorm) {
  PtySession session(WEEKDAYS_PROGRAM);
  ASSERT_TRUE(session.WaitForText(kPromptRow)) << session.ScreenText();
  session.Type("ke");
  ASSERT_TRUE(session.WaitForText(kPrompt + "ke")) << session.ScreenText();
  const std::string whole_screen = session.ScreenText();

  ResizeStorm(session, whole_screen);
  if (testing::Test::HasFatalFailure()) return;
  session.Resize(kScreenRows, kScreenColumns);

  session.Type("dd\r");
  ASSERT_TRUE(session.WaitForText(kFinalWait)) << session.ScreenText();
  EXPECT_EQ(session.Row(1), std::string(24, ' ') + "Hetek napjai - program");
  EXPECT_EQ(session.Row(3), kPrompt + "kedd");
  EXPECT_EQ(session.Row(5), "A beolvasott nap (ami a mai nap): KEDD");
  EXPECT_EQ(session.Row(7), "Holnap SZERDA lesz.");
  session.Type(" ");
  PtyExit ended = session.WaitForExit();
  EXPECT_EQ(ended.status, 0);
  EXPECT_TRUE(SameModes(session.Modes(), session.InitialModes()));
  EXPECT_FALSE(session.OnAlternateScreen());
  EXPECT_EQ(session.Row(3), kPrompt + "kedd");
  EXPECT_EQ(session.Row(12), kFinalWait);
}

// ---------------------------------------------------------------------------
// Signals that end the program, at every kind of wait.

enum class WaitKind { kKey, kLine, kPause };

// A program brought to one kind of wait, with a row that tells its last screen.
struct WaitingProgram {
  std::string wait_name;
  std::string program;
  PtyOptions options;
  // What shows once the program has started, what the test then types, and
  // what the screen shows at the wait it signals at.
  std::string ready;
  std::string typed;
  int row;
  std::string shown;
  // The cursor is hidden only during a pause.
  bool cursor_visible;
};

WaitingProgram ProgramWaitingFor(WaitKind kind) {
  switch (kind) {
    case WaitKind::kKey: return {"key", PROBE_PROGRAM, ProbeMode("keys"), "Billentyűk:", "a", 2, "1: 97", true};
    case WaitKind::kLine: return {"line", WEEKDAYS_PROGRAM, {}, kPromptRow, "ked", 3, kPrompt + "ked", true};
    case WaitKind::kPause:
      return {"pause", PROBE_PROGRAM, ProbeMode("longpause"), "Várj sokáig...", "", 1, "Várj sokáig...", false};
  }
  return {};
}

// Starts the program and brings it to its wait; false, with a failure, when it never gets there.
bool ReachWait(PtySession& session, const WaitingProgram& waiting) {
  // Keys typed before the program has taken over the terminal are not its input.
  if (!session.WaitForText(waiting.ready)) {
    ADD_FAILURE() << "never ready:\n" << session.ScreenText();
    return false;
  }
  session.Type(waiting.typed);
  if (!session.WaitUntil([&] {
        return session.Row(waiting.row) == waiting.shown && session.CursorVisible() == waiting.cursor_visible;
      })) {
    ADD_FAILURE() << "never at its wait:\n" << session.ScreenText();
    return false;
  }
  return true;
}

// Whether the program ended on the signal and left the terminal as it found it,
// with its last screen on the normal screen.
void ExpectEndedOnSignal(PtySession& session, int signal_number, const WaitingProgram& waiting) {
  PtyExit ended = session.WaitForExit();
  EXPECT_EQ(ended.status, 128 + signal_number);
  EXPECT_TRUE(SameModes(session.Modes(), session.InitialModes()));
  EXPECT_FALSE(session.OnAlternateScreen());
  EXPECT_TRUE(session.CursorVisible());
  EXPECT_EQ(session.Row(waiting.row), waiting.shown) << session.ScreenText();
}

TEST(TerminalStress, EndsAtEveryWaitOnTerminateOrHangUpAndGivesTheTerminalBack) {
  struct SignalCase {
    WaitKind wait;
    int signal_number;
  };
  const SignalCase cases[] = {
      {WaitKind::kKey, SIGTERM},  {WaitKind::kKey, SIGHUP},   {WaitKind::kLine, SIGTERM},
      {WaitKind::kLine, SIGHUP},  {WaitKind::kPause, SIGTERM}, {WaitKind::kPause, SIGHUP},
  };
  for (const SignalCase& signal_case : cases) {
    WaitingProgram waiting = ProgramWaitingFor(signal_case.wait);
    SCOPED_TRACE("at a " + waiting.wait_name + ", signal " + std::to_string(signal_case.signal_number));
    PtySession session(waiting.program, waiting.options);
    if (!ReachWait(session, waiting)) continue;
    ASSERT_FALSE(SameModes(session.Modes(), session.InitialModes()));
    session.Signal(signal_case.signal_number);
    ExpectEndedOnSignal(session, signal_case.signal_number, waiting);
  }
}

TEST(TerminalStress, GivesTheTerminalBackWhenTerminatedInTheMiddleOfAResizeStorm) {
  // The program is still redrawing, or blocked sending a redraw nobody reads,
  // when the signal comes.
  for (WaitKind kind : {WaitKind::kKey, WaitKind::kLine, WaitKind::kPause}) {
    for (int signal_number : {SIGTERM, SIGHUP}) {
      WaitingProgram waiting = ProgramWaitingFor(kind);
      SCOPED_TRACE("at a " + waiting.wait_name + ", signal " + std::to_string(signal_number));
      PtySession session(waiting.program, waiting.options);
      if (!ReachWait(session, waiting)) continue;
      for (int step = 0; step < 40; ++step) {
        TerminalSize size = kStormSizes[static_cast<std::size_t>(step) % std::size(kStormSizes)];
        session.Resize(size.rows, size.columns);
      }
      session.Resize(kScreenRows, kScreenColumns);
      session.Signal(signal_number);
      ExpectEndedOnSignal(session, signal_number, waiting);
    }
  }
}

}  // namespace
