// Runs a recording build of a program as a child process.
#pragma once

#include <optional>
#include <string>

#include "transcript.h"

/// What a recording program wrote on standard output, and how it ended.
struct ChildRun {
  /// Its standard output: the frame records.
  std::string recording;
  /// How it ended and what it said on standard error.
  ProgramEnd end;
};

/// Runs the program at path in the current directory with this process's
/// standard input, collecting its standard output and standard error (which is
/// also passed on to ours); nothing, with why in error, when it cannot start.
std::optional<ChildRun> RunChild(const std::string& path, std::string& error);
