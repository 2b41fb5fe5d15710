// The terminal host under a shell's job control: stopped and continued in the
// foreground or the background, and signalled meanwhile.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "pty_harness.h"
#include "terminal_session_support.h"

namespace {

TEST(TerminalHost, GoesOnAfterCtrlZ) {
  // Without a job-control shell the stop does not happen; the host must come
  // back all the same, with the screen redrawn.
  WeekdaysAtPrompt weekdays;
  PtySession& session = weekdays.session;
  session.Type("ke");
  ASSERT_TRUE(session.WaitForText(kPrompt + "ke"));
  auto screen_entries = [&] {
    std::size_t count = 0;
    for (std::size_t at = 0; (at = session.Output().find("\x1b[?1049h", at)) != std::string::npos; ++at) ++count;
    return count;
  };
  std::size_t entered = screen_entries();
  session.Send("\x1a");
  // Keys typed while the program is away belong to whoever has the terminal.
  ASSERT_TRUE(session.WaitUntil([&] { return screen_entries() > entered && session.Row(3) == kPrompt + "ke"; }));
  session.Type("dd\r");
  ASSERT_TRUE(session.WaitForText(kFinalWait)) << session.ScreenText();
  EXPECT_TRUE(session.OnAlternateScreen());
  EXPECT_EQ(session.Row(1), std::string(24, ' ') + "Hetek napjai - program");
  EXPECT_EQ(session.Row(5), "A beolvasott nap (ami a mai nap): KEDD");
}

// An interactive bash, in which a job can be stopped, continued and signalled.
PtyOptions JobControlShell() {
  PtyOptions options;
  options.arguments = {"--norc", "--noprofile", "-i"};
  return options;
}

// Starts weekdays from the shell's prompt and waits for the program's own.
testing::AssertionResult StartWeekdaysFrom(PtySession& shell) {
  shell.Send("unset HISTFILE; PS1='$ '\r");
  if (!shell.WaitForText("$ ")) return testing::AssertionFailure() << "no shell prompt:\n" << shell.ScreenText();
  shell.Send(std::string(WEEKDAYS_PROGRAM) + "\r");
  if (!shell.WaitForText(kPromptRow)) return testing::AssertionFailure() << "no weekdays prompt:\n" << shell.ScreenText();
  return testing::AssertionSuccess();
}

TEST(TerminalHost, StopsWithCtrlZAndComesBackRedrawnWithFg) {
  if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no job-control shell";
  PtySession shell("/bin/bash", JobControlShell());
  ASSERT_TRUE(StartWeekdaysFrom(shell));
  ASSERT_TRUE(shell.OnAlternateScreen());
  shell.Send("\x1a");
  ASSERT_TRUE(shell.WaitUntil([&] { return !shell.OnAlternateScreen(); })) << shell.ScreenText();
  ASSERT_TRUE(shell.WaitForText("Stopped")) << shell.ScreenText();
  shell.Send("fg\r");
  ASSERT_TRUE(shell.WaitUntil([&] { return shell.OnAlternateScreen() && shell.Row(3) == kPromptRow; }))
      << shell.ScreenText();
  EXPECT_EQ(shell.Row(1), std::string(24, ' ') + "Hetek napjai - program");
  shell.Send("kedd\r");
  ASSERT_TRUE(shell.WaitForText(kFinalWait)) << shell.ScreenText();
  EXPECT_EQ(shell.Row(5), "A beolvasott nap (ami a mai nap): KEDD");
  shell.Send(" ");
  ASSERT_TRUE(shell.WaitUntil([&] { return !shell.OnAlternateScreen(); })) << shell.ScreenText();
  shell.Send("exit\r");
  EXPECT_EQ(shell.WaitForExit().status, 0);
}

TEST(TerminalHost, EndsOnASignalWhileStoppedOrInTheBackgroundWithoutTouchingTheTerminal) {
  if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no job-control shell";
  struct SignalCase {
    bool in_background;  // continued with bg after Ctrl-Z, else left stopped
    std::string name;
    int signal_number;
    std::string and_then;  // sent after the signal
  };
  // A stopped process takes no signal but SIGKILL until it is continued; the
  // shell continues it after SIGTERM and SIGHUP of its own accord.
  const SignalCase cases[] = {{false, "TERM", SIGTERM, ":"},         {false, "HUP", SIGHUP, ":"},
                              {false, "INT", SIGINT, "kill -CONT %1"}, {true, "TERM", SIGTERM, ":"},
                              {true, "HUP", SIGHUP, ":"},            {true, "INT", SIGINT, ":"}};
  for (const SignalCase& signal_case : cases) {
    SCOPED_TRACE(std::string(signal_case.in_background ? "in the background" : "stopped") + ", SIG" +
                 signal_case.name);
    PtySession shell("/bin/bash", JobControlShell());
    ASSERT_TRUE(StartWeekdaysFrom(shell));
    shell.Send("\x1a");
    ASSERT_TRUE(shell.WaitUntil([&] { return !shell.OnAlternateScreen(); })) << shell.ScreenText();
    ASSERT_TRUE(shell.WaitForText("Stopped")) << shell.ScreenText();
    if (signal_case.in_background) {
      shell.Send("bg\r");
      ASSERT_TRUE(shell.WaitForText("weekdays &")) << shell.ScreenText();
    }
    ASSERT_TRUE(shell.WaitUntil([&] { return shell.Row(shell.CursorRow()) == "$"; })) << shell.ScreenText();
    termios shell_modes = shell.Modes();
    // The shell may take a continued job for stopped still when asked to wait
    // for it; it is waited for once it has gone.
    shell.Send("pid=$(jobs -p %1); kill -" + signal_case.name + " %1; " + signal_case.and_then +
               "; while [ -e /proc/$pid ]; do :; done; wait $pid; echo status=$?\r");
    std::string status = "status=" + std::to_string(128 + signal_case.signal_number);
    ASSERT_TRUE(shell.WaitForText(status)) << shell.ScreenText();
    ASSERT_TRUE(shell.WaitUntil([&] { return shell.Row(shell.CursorRow()) == "$"; })) << shell.ScreenText();
    EXPECT_EQ(shell.ScreenText().find("tty output"), std::string::npos) << shell.ScreenText();
    // Neither the program's screen nor its modes came back.
    EXPECT_FALSE(shell.OnAlternateScreen());
    EXPECT_EQ(shell.ScreenText().find("Hetek napjai"), std::string::npos) << shell.ScreenText();
    EXPECT_TRUE(SameModes(shell.Modes(), shell_modes));
    shell.Send("exit\r");
    EXPECT_EQ(shell.WaitForExit().status, 0);
  }
}

// How often text is in all a session's output so far.
int Occurrences(const PtySession& session, std::string_view text) {
  int count = 0;
  for (std::size_t at = 0; (at = session.Output().find(text, at)) != std::string::npos; ++at) ++count;
  return count;
}

// Whether a process is stopped, as /proc tells.
bool IsStopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::size_t name_end = line.rfind(')');
  return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'T';
}

// The process id a shell echoed as "pid=N" after starting a job with &; 0 before.
pid_t EchoedPid(const PtySession& shell) {
  const std::string& output = shell.Output();
  for (std::size_t at = 0; (at = output.find("pid=", at)) != std::string::npos; ++at)
    if (at + 4 < output.size() && output[at + 4] >= '0' && output[at + 4] <= '9')
      return static_cast<pid_t>(std::atoi(output.c_str() + at + 4));
  return 0;
}

// However the program comes to be in the background (stopped or running), fg
// brings it back: it takes the terminal again, redraws once and takes keys.
TEST(TerminalHost, TakesTheTerminalBackInTheForegroundHoweverItWentAway) {
  if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no job-control shell";
  enum class Away { kCtrlZThenBg, kStartedWithAmpersand, kStopped, kStoppedAndContinued };
  struct AwayCase {
    std::string name;
    Away away;
  };
  const AwayCase cases[] = {{"Ctrl-Z, then bg", Away::kCtrlZThenBg},
                            {"started with &", Away::kStartedWithAmpersand},
                            {"SIGSTOP", Away::kStopped},
                            {"SIGSTOP, then SIGCONT", Away::kStoppedAndContinued}};
  for (const AwayCase& away_case : cases) {
    SCOPED_TRACE(away_case.name);
    PtySession shell("/bin/bash", JobControlShell());
    shell.Send("unset HISTFILE; PS1='$ '\r");
    ASSERT_TRUE(shell.WaitForText("$ ")) << shell.ScreenText();
    auto at_shell_prompt = [&] { return !shell.OnAlternateScreen() && shell.Row(shell.CursorRow()) == "$"; };
    shell.Send(std::string(WEEKDAYS_PROGRAM) + " & echo pid=$!\r");
    ASSERT_TRUE(shell.WaitUntil([&] { return EchoedPid(shell) > 0; })) << shell.ScreenText();
    pid_t program = EchoedPid(shell);
    // Started in the background, it stops as it would change the terminal's
    // modes; fg continues it only once the shell knows it stopped, which its
    // list of jobs says.
    ASSERT_TRUE(shell.WaitUntil([&] { return IsStopped(program); })) << shell.ScreenText();
    int listed = Occurrences(shell, "Stopped");
    shell.Send("jobs\r");
    ASSERT_TRUE(shell.WaitUntil([&] { return Occurrences(shell, "Stopped") > listed; })) << shell.ScreenText();
    ASSERT_TRUE(shell.WaitUntil(at_shell_prompt)) << shell.ScreenText();
    if (away_case.away != Away::kStartedWithAmpersand) {
      shell.Send("fg\r");
      ASSERT_TRUE(shell.WaitUntil([&] { return shell.OnAlternateScreen() && shell.Row(3) == kPromptRow; }))
          << shell.ScreenText();
    }
    // The shell's word that the job stopped, this time.
    int stops = Occurrences(shell, "Stopped");
    auto stopped = [&] { return Occurrences(shell, "Stopped") > stops; };
    switch (away_case.away) {
      case Away::kCtrlZThenBg:
        shell.Send("\x1a");
        ASSERT_TRUE(shell.WaitUntil(stopped)) << shell.ScreenText();
        shell.Send("bg\r");
        break;
      case Away::kStartedWithAmpersand:
        break;
      case Away::kStopped:
      case Away::kStoppedAndContinued:
        kill(program, SIGSTOP);
        ASSERT_TRUE(shell.WaitUntil(stopped)) << shell.ScreenText();
        if (away_case.away == Away::kStoppedAndContinued) {
          ASSERT_TRUE(shell.WaitUntil([&] { return shell.Row(shell.CursorRow()) == "$"; })) << shell.ScreenText();
          kill(program, SIGCONT);
          // The shell has seen it continue once it no longer lists it as stopped.
          shell.Send("while jobs -s | grep -q .; do :; done; echo continued=$((1 + 1))\r");
          ASSERT_TRUE(shell.WaitForText("continued=2")) << shell.ScreenText();
        }
        break;
    }
    ASSERT_TRUE(shell.WaitUntil([&] { return shell.Row(shell.CursorRow()) == "$"; })) << shell.ScreenText();
    // xterm's clear, which a full redraw starts with.
    int clears = Occurrences(shell, "\x1b[H\x1b[2J");
    shell.Send("fg\r");
    ASSERT_TRUE(shell.WaitUntil([&] {
      return shell.OnAlternateScreen() && shell.Row(1) == kTitleRow && shell.Row(3) == kPromptRow;
    })) << shell.ScreenText();
    shell.Send("k");
    ASSERT_TRUE(shell.WaitUntil([&] { return shell.Row(3) == kPrompt + "k"; })) << shell.ScreenText();
    EXPECT_EQ(Occurrences(shell, "\x1b[H\x1b[2J"), clears + 1);
    shell.Send("edd\r");
    ASSERT_TRUE(shell.WaitForText(kFinalWait)) << shell.ScreenText();
    EXPECT_EQ(shell.Row(5), "A beolvasott nap (ami a mai nap): KEDD");
    shell.Send(" ");
    ASSERT_TRUE(shell.WaitUntil(at_shell_prompt)) << shell.ScreenText();
    shell.Send("exit\r");
    EXPECT_EQ(shell.WaitForExit().status, 0);
  }
}

// A signal the program was started with ignored (nohup, a shell's background
// job) stays ignored.
TEST(TerminalHost, KeepsASignalItWasStartedWithIgnoredIgnored) {
  for (int signal_number : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal_number);
    PtyOptions options;
    options.arguments = {"-c", "trap '' HUP INT; exec " + std::string(PROBE_PROGRAM) + " keys"};
    PtySession session("/bin/sh", options);
    ASSERT_TRUE(session.WaitForText("Billentyűk:")) << session.ScreenText();
    session.Signal(signal_number);
    session.Send("a");
    ASSERT_TRUE(session.WaitUntil([&] { return session.Row(2) == "1: 97"; })) << session.ScreenText();
    session.Send("q");
    EXPECT_EQ(session.WaitForExit().status, 0);
  }
}

// A program in the background whose terminal goes away (the window closed,
// the shell killed) ends rather than waiting for ever.
TEST(TerminalHost, EndsInTheBackgroundWhenTheTerminalHangsUp) {
  if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no job-control shell";
  pid_t program = 0;
  {
    PtySession shell("/bin/bash", JobControlShell());
    ASSERT_TRUE(StartWeekdaysFrom(shell));
    shell.Send("\x1a");
    ASSERT_TRUE(shell.WaitForText("Stopped")) << shell.ScreenText();
    // Continued in the background, where it leaves the terminal alone and so keeps running.
    shell.Send("bg; echo pid=$!\r");
    ASSERT_TRUE(shell.WaitUntil([&] { return EchoedPid(shell) > 0; })) << shell.ScreenText();
    program = EchoedPid(shell);
    ASSERT_TRUE(shell.WaitUntil([&] { return !IsStopped(program); })) << shell.ScreenText();
    shell.Signal(SIGKILL);
    shell.HangUp();
  }
  // Its parent gone, whoever adopts it reaps it once it has ended.
  for (int waited = 0; waited < 2000 && access(("/proc/" + std::to_string(program)).c_str(), F_OK) == 0; ++waited)
    usleep(10 * 1000);
  bool ended = access(("/proc/" + std::to_string(program)).c_str(), F_OK) != 0;
  if (!ended) kill(program, SIGKILL);
  EXPECT_TRUE(ended);
}

}  // namespace
