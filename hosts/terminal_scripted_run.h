// A program's scripted run on a pseudo-terminal, one key at a time, each write
// it sent then replayed into a terminal of its own and measured against the
// fewest bytes a perfect diff would send and against a full redraw.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// One write the program sent: what it cost and what it would have cost.
struct Update {
  std::size_t key = 0;  // how many keys had been typed
  std::size_t sent = 0, perfect = 0, redraw = 0;
  std::string bytes;
};

struct ProgramRun {
  std::vector<Update> updates;
  /// Writes after each key (element 0: before the first), until the next key.
  std::vector<int> writes_after_key;
  bool ok = false;
};

/// Runs program (in directory, where given) through its key file, one key at a
/// time, each once the answer to the one before has been sent; then replays
/// each write into a terminal of its own and measures it.
ProgramRun RunScript(const std::string& program, const std::string& keys_file, const std::string& directory);

/// Bytes with their escapes and controls readable, cut short unless
/// TERMINAL_BENCHMARK_DETAIL is "full".
std::string Escaped(const std::string& bytes);
