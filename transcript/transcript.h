// One recorded run of a program: the frames it showed and how it ended.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "recording_host.h"

/// How the program's process ended.
struct ProgramEnd {
  /// The exit status, when it exited.
  int status = 0;
  /// The signal that stopped it, or 0 when it exited.
  int signal = 0;
  /// What it wrote on standard error.
  std::string messages;
};

/// A run of one program held whole in memory, as the tests and the fuzz target
/// build one; the tool itself writes each record as it comes (run_writer.h).
struct Transcript {
  /// The program's name.
  std::string program;
  /// Every frame it showed, in order.
  std::vector<FrameRecord> frames;
  /// How it ended.
  ProgramEnd end;
};

/// One sentence on how the program ended, followed by its messages, in UTF-8.
std::string EndText(const ProgramEnd& end);

/// The exit status the transcript tool passes on: the program's own, or 128
/// plus the signal that stopped it, as a shell reports it.
int ExitStatusOf(const ProgramEnd& end);

/// Text made safe for HTML and XML: "&", "<", ">" and '"' escaped, control
/// characters other than line feed and tab and bytes that are no UTF-8 shown
/// as U+FFFD.
std::string EscapedText(std::string_view text);
