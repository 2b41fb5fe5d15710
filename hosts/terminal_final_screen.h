// The screen left readable on the terminal's normal screen after the program,
// written by the host at its end and by a signal's handler alike, and the
// host's plain write to the terminal.
#pragma once

#include <cstddef>
#include <string>

#include "console_state.h"

/// Writes all of data, waiting while the terminal takes no more for now; false
/// when it takes nothing any more. Safe in a signal handler.
bool WriteAll(int fd, const char* data, std::size_t size);

/// What the final screen is written with: each byte's glyph in the locale's
/// encoding (plain letters where it has none), each attribute's switch, and the
/// reset that ends each row. Every table must outlive its use.
struct FinalScreenTables {
  const std::string* glyphs = nullptr;    // 256 of them
  const std::string* switches = nullptr;  // 256 of them
  const std::string* reset = nullptr;
};

/// The text that leaves a screen readable: its rows down to the last one
/// holding anything, colours as the tables' switches, each row ended by the
/// reset and CR LF.
std::string FinalScreenText(const ScreenBuffer& screen, const FinalScreenTables& tables);

/// Writes FinalScreenText to fd piece by piece through a buffer of its own,
/// allocating nothing, so that a signal handler can use it; false when the
/// terminal takes nothing any more.
bool WriteFinalScreen(int fd, const ScreenBuffer& screen, const FinalScreenTables& tables);
