// The signals a program on a terminal answers, and the terminal given back
// from a signal that ends it.
#pragma once

#include <termios.h>

#include <string>

#include "console_state.h"
#include "terminal_final_screen.h"

/// Whether this process's group is the one the terminal serves now: only then
/// may it change the terminal's modes or screen, and a job in the background
/// that tried would be stopped for it.
bool OwnsTerminal(int fd);

/// Catches resizing, stopping and continuing (as flags, waking WakeFd) and the
/// signals that end the program (restoring the terminal from what
/// ArmEmergencyExit prepared, then _exit with 128 + the signal), except those
/// the program was started with ignored. False when no pipe could be made for waking.
bool InstallTerminalSignals();

/// Puts back the handlers InstallTerminalSignals found.
void RestoreTerminalSignals();

/// The read end of the pipe a caught signal writes to, for a wait to watch, and
/// emptying it after the wait.
int TerminalSignalWakeFd();
void DrainTerminalSignalWake();

/// Whether each signal came since the last call, clearing it.
bool TakeResizeSignal();
bool TakeStopSignal();
bool TakeResumeSignal();

/// Lets a stop signal stop the whole job, as the shell expects, and comes back once continued.
void StopJob();

/// What a signal that ends the program gives back to the terminal fd: its
/// modes, then leave, then the final screen as written with the tables (all
/// must outlive the program's use of the terminal).
void ArmEmergencyExit(int fd, const termios& modes, const std::string* leave, const FinalScreenTables& tables);

/// The screen the terminal shows now, for an emergency exit to leave readable.
void SetEmergencyScreen(const ScreenBuffer& screen);

/// An ending signal gives nothing back any more: the terminal is given back already.
void DisarmEmergencyExit();
