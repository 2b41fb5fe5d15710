/*
 * Writes a program's run as a stream of frame and step records, and reads such a stream back.
 * Frames go out through Record when the console presents or finishes, steps through Step when the
 * listener is called; both share the output, its failure flag and the count of frames written.
 * Both decoders call TakeRecord until it returns something other than kTaken. TakeRecord parses a
 * copy of the view and assigns it back only once the whole record has been checked.
 */
#include "recording_host.h"

#include <charconv>
#include <cstring>

#include "run_json.h"

namespace {

constexpr std::string_view kRecordTag = "frame ", kStepTag = "step ";
// Longer than any header either kind of record begins with.
constexpr std::size_t kLongestHeader = 64;

// Parses a number at the front of text, moving past it. Only the form the
// encoder writes counts ("7", never "07" or "-0"), so that a record is read
// back only from the bytes that encode it.
bool TakeNumber(std::string_view& text, int& number) {
  // A value too large for an int is an error here, and so is a leading plus sign, which from_chars
  // does not accept. When the check on the written form refuses "07", number already holds 7, but
  // text has not moved.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end == text.data()) return false;
  if (std::string_view(text.data(), static_cast<std::size_t>(end - text.data())) != std::to_string(number)) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

// A word that does not match leaves text alone, so callers can try one alternative after another.
bool TakeWord(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

}  // namespace

std::string EncodeFrameRecord(const FrameRecord& record) {
  std::string bytes(kRecordTag);
  bytes += record.final ? "end " : "wait ";
  bytes += std::to_string(record.cursor_x) + " " + std::to_string(record.cursor_y) + " ";
  bytes += record.cursor_shown ? "shown\n" : "hidden\n";
  // The cells are copied as they lie in memory, and TakeRecord copies them back the same way, so a
  // change to ScreenBuffer's layout changes the record format.
  std::size_t at = bytes.size();
  bytes.resize(at + sizeof(ScreenBuffer));
  std::memcpy(bytes.data() + at, record.screen.data(), sizeof(ScreenBuffer));
  bytes += '\n';
  return bytes;
}

std::string EncodeStepRecord(std::string_view step_json) {
  std::string bytes(kStepTag);
  // The length in front lets the JSON hold line feeds without ending the record.
  bytes += std::to_string(step_json.size());
  bytes += '\n';
  bytes += step_json;
  bytes += '\n';
  return bytes;
}

TakeResult TakeRecord(std::string_view& recording, RecordingEntry& entry) {
  // Without a line feed the header is incomplete. "ste" may still grow into a step, since the tag
  // starts with it, and so may an empty recording; 100 bytes are too many for a header.
  std::size_t line_end = recording.find('\n');
  if (line_end == std::string_view::npos) {
    // A header is short; bytes that cannot begin one are no record at all.
    bool may_begin = recording.size() < kLongestHeader &&
                     (recording.starts_with(kRecordTag) || recording.starts_with(kStepTag) ||
                      kRecordTag.starts_with(recording) || kStepTag.starts_with(recording));
    return may_begin ? TakeResult::kCutShort : TakeResult::kGarbled;
  }
  std::string_view rest = recording;
  if (TakeWord(rest, kStepTag)) {
    int length = 0;
    if (!TakeNumber(rest, length) || length < 0 || !TakeWord(rest, "\n")) return TakeResult::kGarbled;
    auto size = static_cast<std::size_t>(length);
    // The extra byte is the closing line feed: "step 13" needs 14 bytes after its header. The
    // check also keeps rest[size] within the view.
    if (rest.size() < size + 1) return TakeResult::kCutShort;
    if (rest[size] != '\n') return TakeResult::kGarbled;
    entry.is_step = true;
    // This view points into the caller's recording, which must outlive its use.
    entry.step = rest.substr(0, size);
    rest.remove_prefix(size + 1);
    recording = rest;
    return TakeResult::kTaken;
  }
  // Filled separately so that a record refused halfway leaves entry unchanged.
  FrameRecord record;
  bool wait = false;
  if (!TakeWord(rest, kRecordTag)) return TakeResult::kGarbled;
  if (TakeWord(rest, "end ")) {
    record.final = true;
  } else {
    wait = TakeWord(rest, "wait ");
  }
  if (!wait && !record.final) return TakeResult::kGarbled;
  if (!TakeNumber(rest, record.cursor_x) || !TakeWord(rest, " ") || !TakeNumber(rest, record.cursor_y) ||
      !TakeWord(rest, " "))
    return TakeResult::kGarbled;
  if (TakeWord(rest, "shown\n")) {
    record.cursor_shown = true;
  } else if (!TakeWord(rest, "hidden\n")) {
    return TakeResult::kGarbled;
  }
  if (rest.size() < sizeof(ScreenBuffer) + 1) return TakeResult::kCutShort;
  if (rest[sizeof(ScreenBuffer)] != '\n') return TakeResult::kGarbled;
  std::memcpy(record.screen.data(), rest.data(), sizeof(ScreenBuffer));
  rest.remove_prefix(sizeof(ScreenBuffer) + 1);
  entry.is_step = false;
  entry.frame = record;
  // Drops the view an earlier step may have left in a reused entry.
  entry.step = {};
  recording = rest;
  return TakeResult::kTaken;
}

std::vector<FrameRecord> DecodeFrameRecords(std::string_view recording) {
  std::vector<FrameRecord> records;
  RecordingEntry entry;
  while (TakeRecord(recording, entry) == TakeResult::kTaken)
    if (!entry.is_step) records.push_back(entry.frame);
  return records;
}

DecodedRecording DecodeRecording(std::string_view recording) {
  DecodedRecording decoded;
  RecordingEntry entry;
  while (TakeRecord(recording, entry) == TakeResult::kTaken) {
    if (entry.is_step)
      decoded.steps.emplace_back(entry.step);
    else
      decoded.frames.push_back(entry.frame);
  }
  return decoded;
}

RecordingHost::RecordingHost(std::FILE* input, std::FILE* output) : keys_(input), output_(output) {
  ListenToSteps(this);
}

RecordingHost::~RecordingHost() {
  // A listener registered since then stays in place; only this host's own registration is removed.
  if (steps_internal::listener == this) ListenToSteps(nullptr);
}

void RecordingHost::Record(const Console& console, bool final) {
  // The terminal host shows the cursor while the program waits and hides it
  // on the final screen; the recording keeps the same.
  FrameRecord record{console.screen, console.cursor_x, console.cursor_y, !final, final};
  WriteOrStop(output_, EncodeFrameRecord(record), output_failed_);
  // Counted after the write, so a step marked before the first frame carries 0 and one between the
  // first and second carries 1.
  ++frames_written_;
}

void RecordingHost::Present(const Console& console) { Record(console, false); }

std::optional<Key> RecordingHost::NextKey(const Console&) { return NextPipedKey(keys_, told_no_keys_); }

void RecordingHost::Sleep(const Console&, int) {}

void RecordingHost::Finish(const Console& console) { Record(console, true); }

void RecordingHost::Step(const StepRecord& step) {
  WriteOrStop(output_, EncodeStepRecord(StepJson(step, frames_written_)), output_failed_);
}
