// The host transcripts run the programs on: keys as piped mode reads them,
// every screen the program shows recorded whole, colours and cursor included,
// and every step of the program with its records, as it is marked.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console_host.h"
#include "piped_host.h"
#include "steps.h"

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

/// A step record: a header line "step LENGTH", the LENGTH bytes of one step of
/// the run document (run_json.h), a line feed.
std::string EncodeStepRecord(std::string_view step_json);

/// One record of a recording: a frame, or a step.
struct RecordingEntry {
  /// Whether it is a step; otherwise a frame.
  bool is_step = false;
  /// The frame, when it is one.
  FrameRecord frame;
  /// The step's JSON text, when it is one: a view into the recording.
  std::string_view step;
};

/// What the front of a recording holds.
enum class TakeResult {
  /// A whole record, now taken.
  kTaken,
  /// The start of a record whose bytes end too soon (more may come), or no byte at all.
  kCutShort,
  /// Bytes that no record begins with.
  kGarbled,
};

/// Takes the record at the front of recording into entry and moves past it;
/// recording stays as it was unless a record is taken.
TakeResult TakeRecord(std::string_view& recording, RecordingEntry& entry);

/// The frames a recording holds, in order, its steps passed over; a record cut
/// short or garbled ends the list, so a program that died while writing loses
/// only that record.
std::vector<FrameRecord> DecodeFrameRecords(std::string_view recording);

/// A recording's frames and steps, each in order (a step's "frame" says where
/// it stands among the frames).
struct DecodedRecording {
  std::vector<FrameRecord> frames;
  std::vector<std::string> steps;
};

/// Everything a recording holds, up to a record cut short or garbled.
DecodedRecording DecodeRecording(std::string_view recording);

/// Serves the console like the piped host, failed reads and writes included,
/// but writes each frame as a record instead of as text, and listens to the
/// program's steps, writing each as a record at once.
class RecordingHost : public ConsoleHost, public StepListener {
 public:
  /// Reads keys from input and writes the records to output; both stay the caller's.
  RecordingHost(std::FILE* input, std::FILE* output);
  ~RecordingHost() override;
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  void Present(const Console& console) override;
  std::optional<Key> NextKey(const Console& console) override;
  void Beep() override {}
  /// Pauses take no time: a recording shows the screens, not their timing.
  void Sleep(const Console& console, int milliseconds) override;
  void Finish(const Console& console) override;
  void Step(const StepRecord& step) override;

 private:
  void Record(const Console& console, bool final);

  PipedKeyDecoder keys_;
  std::FILE* output_;
  bool output_failed_ = false;
  bool told_no_keys_ = false;
  long frames_written_ = 0;
};
