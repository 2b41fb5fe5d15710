// The recording a recording build writes, read piece by piece as it comes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "recording_host.h"

/// Receives the records of a recording in order.
class RecordListener {
 public:
  virtual ~RecordListener() = default;
  /// A frame record; false stops the reading.
  virtual bool Frame(const FrameRecord& frame) = 0;
  /// A step record's STEP text, whole; false stops the reading.
  virtual bool Step(std::string_view step) = 0;
};

/// Reads frame and step records from pieces of a recording cut anywhere, holding
/// no more than the record it is in. As DecodeRecording does for a whole
/// recording, a record cut short or garbled ends the records: what follows it
/// is not read.
class RecordingReader {
 public:
  /// Hands the records to listener, which stays the caller's.
  explicit RecordingReader(RecordListener& listener) : listener_(listener) {}

  /// Reads the next piece; false once the listener has said stop.
  bool Feed(std::string_view bytes);

  /// True when the recording so far ended in bytes that are no record, or in a
  /// record cut short (read at the end of the recording).
  bool Incomplete() const { return garbled_ || !pending_.empty(); }

 private:
  RecordListener& listener_;
  std::string pending_;
  bool garbled_ = false;
  bool stopped_ = false;
};
