// The host transcripts run the programs on: keys as piped mode reads them, and
// every screen the program shows recorded whole, colours and cursor included.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console_host.h"
#include "piped_host.h"

/// One screen as the program showed it: at a wait for a key or a line, or at the end.
struct FrameRecord {
  /// The cells as they stood.
  ScreenBuffer screen;
  /// The cursor's screen column and row (1-based).
  int cursor_x = 1, cursor_y = 1;
  /// Whether the cursor was shown: while the program waits, not on its final screen.
  bool cursor_shown = false;
  /// Whether this is the final screen, shown as the program ended.
  bool final = false;
};

/// A record as the recording host writes it: a header line
/// "frame wait|end X Y shown|hidden", the 4000 bytes of the screen, a line feed.
std::string EncodeFrameRecord(const FrameRecord& record);

/// The records a recording holds, in order; a record cut short or garbled
/// ends the list, so a program that died while writing loses only that record.
std::vector<FrameRecord> DecodeFrameRecords(std::string_view recording);

/// Serves the console like the piped host, failed reads and writes included,
/// but writes each frame as a record instead of as text.
class RecordingHost : public ConsoleHost {
 public:
  /// Reads keys from input and writes the records to output; both stay the caller's.
  RecordingHost(std::FILE* input, std::FILE* output) : keys_(input), output_(output) {}

  void Present(const Console& console) override;
  std::optional<Key> NextKey(const Console& console) override;
  void Beep() override {}
  /// Pauses take no time: a recording shows the screens, not their timing.
  void Sleep(const Console& console, int milliseconds) override;
  void Finish(const Console& console) override;

 private:
  void Record(const Console& console, bool final);

  PipedKeyDecoder keys_;
  std::FILE* output_;
  bool output_failed_ = false;
  bool told_no_keys_ = false;
};
