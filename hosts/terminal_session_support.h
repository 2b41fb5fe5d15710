// What the terminal host's tests share: weekdays' texts as its screen shows
// them, the probe's modes and a program waiting at its prompt.
#pragma once

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "pty_harness.h"

inline const std::string kPrompt = "írd ide a hét mai napjának nevét: ";
// The prompt as a screen row shows it, without its trailing blank.
inline const std::string kPromptRow = "írd ide a hét mai napjának nevét:";
inline const std::string kTitleRow = std::string(24, ' ') + "Hetek napjai - program";
inline const std::string kFinalWait = "Nyomj egy gombot a programból való kilépéshez...";

// The probe program started in one of its modes.
inline PtyOptions ProbeMode(const std::string& mode) {
  PtyOptions options;
  options.arguments = {mode};
  return options;
}

// weekdays on a fresh terminal, waiting at its prompt.
struct WeekdaysAtPrompt {
  explicit WeekdaysAtPrompt(PtyOptions options = {}) : session(WEEKDAYS_PROGRAM, std::move(options)) {
    EXPECT_TRUE(session.WaitForText(kPromptRow)) << session.ScreenText();
  }
  PtySession session;
};
