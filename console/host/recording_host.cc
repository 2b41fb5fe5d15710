/*
 * Saves console screens as a sequence of records and reads them back. The host writes one record
 * when the program starts to wait and a last one when it ends, while its keys come from piped
 * input. Encoder and decoder share one layout: a text line with kind and cursor, the raw screen
 * memory, and a newline.
 */
#include "recording_host.h"

#include <charconv>
#include <cstring>

namespace {

constexpr std::string_view kRecordTag = "frame ";

// Parses "N " or "N\n" at the front of text, moving past it.
bool TakeNumber(std::string_view& text, int& number) {
  // Parsing stops at the first character that is no digit, so the separator stays in text for the
  // caller's TakeWord.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

// On a mismatch text is left untouched, so the caller can try another word.
bool TakeWord(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

}  // namespace

// A waiting screen with its cursor at column 3, row 1 starts with the line "frame wait 3 1 shown".
std::string EncodeFrameRecord(const FrameRecord& record) {
  std::string bytes(kRecordTag);
  bytes += record.final ? "end " : "wait ";
  bytes += std::to_string(record.cursor_x) + " " + std::to_string(record.cursor_y) + " ";
  bytes += record.cursor_shown ? "shown\n" : "hidden\n";
  std::size_t at = bytes.size();
  bytes.resize(at + sizeof(ScreenBuffer));
  std::memcpy(bytes.data() + at, record.screen.data(), sizeof(ScreenBuffer));
  bytes += '\n';
  return bytes;
}

// Stops at the first malformed or cut-off record and returns the complete ones before it.
std::vector<FrameRecord> DecodeFrameRecords(std::string_view recording) {
  std::vector<FrameRecord> records;
  for (;;) {
    FrameRecord record;
    std::string_view rest = recording;
    bool wait = false;
    if (!TakeWord(rest, kRecordTag)) break;
    if (TakeWord(rest, "end ")) {
      record.final = true;
    } else {
      wait = TakeWord(rest, "wait ");
    }
    if (!wait && !record.final) break;
    if (!TakeNumber(rest, record.cursor_x) || !TakeWord(rest, " ") || !TakeNumber(rest, record.cursor_y) ||
        !TakeWord(rest, " "))
      break;
    if (TakeWord(rest, "shown\n")) {
      record.cursor_shown = true;
    } else if (!TakeWord(rest, "hidden\n")) {
      break;
    }
    // Screen bytes may themselves be newlines, so the end is found by size: 4000 bytes, then the
    // closing newline. Checking this first keeps the copy within the text.
    if (rest.size() < sizeof(ScreenBuffer) + 1 || rest[sizeof(ScreenBuffer)] != '\n') break;
    std::memcpy(record.screen.data(), rest.data(), sizeof(ScreenBuffer));
    rest.remove_prefix(sizeof(ScreenBuffer) + 1);
    records.push_back(record);
    recording = rest;
  }
  return records;
}

void RecordingHost::Record(const Console& console, bool final) {
  // The terminal host shows the cursor while the program waits and hides it
  // on the final screen; the recording keeps the same.
  FrameRecord record{console.screen, console.cursor_x, console.cursor_y, !final, final};
  WriteOrStop(output_, EncodeFrameRecord(record), output_failed_);
}

void RecordingHost::Present(const Console& console) { Record(console, false); }

std::optional<Key> RecordingHost::NextKey(const Console&) { return NextPipedKey(keys_, told_no_keys_); }

// A pause takes no time here and adds no record.
void RecordingHost::Sleep(const Console&, int) {}

void RecordingHost::Finish(const Console& console) { Record(console, true); }
