/*
 * Joins the pieces to what is pending and hands each complete record to the listener.
 */
#include "recording_reader.h"

bool RecordingReader::Feed(std::string_view bytes) {
  if (stopped_) return false;
  // Still true, so the program may run on to its end while its further output is dropped.
  if (garbled_) return true;
  pending_ += bytes;
  std::string_view rest = pending_;
  RecordingEntry entry;
  for (;;) {
    TakeResult taken = TakeRecord(rest, entry);
    if (taken == TakeResult::kCutShort) break;
    if (taken == TakeResult::kGarbled) {
      garbled_ = true;
      break;
    }
    if (!(entry.is_step ? listener_.Step(entry.step) : listener_.Frame(entry.frame))) {
      stopped_ = true;
      break;
    }
  }
  if (garbled_ || stopped_) {
    pending_.clear();
    pending_.shrink_to_fit();
  } else {
    // What is left of rest is the unfinished record, kept for the next piece.
    pending_.erase(0, pending_.size() - rest.size());
  }
  return !stopped_;
}
