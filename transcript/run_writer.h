// What the transcript tool writes a run into, record by record as the program
// runs: the page, the pictures or the run document.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "recording_reader.h"
#include "transcript.h"

/// Takes the bytes a writer writes; false when they could not be written.
using ByteSink = std::function<bool(std::string_view bytes)>;

/// A sink that writes to file, flushed after each piece so that what is
/// written shows as the run goes.
ByteSink FileSink(std::FILE* file);

/// Writes a run as its records come; memory stays that of one record whatever
/// the run's length.
class RunWriter : public RecordListener {
 public:
  /// Writes what can only follow the last record, now that the program has
  /// ended; false when it could not.
  virtual bool Finish(const ProgramEnd& end) = 0;

  /// Why writing failed, once a call has returned false.
  const std::string& Error() const { return error_; }

 protected:
  std::string error_;
};

/// The steps of a run kept in a temporary file until the end of the run,
/// where they follow the frames: their STEP texts one to a line (a STEP, being
/// compact JSON, holds no line feed).
class StepSpool {
 public:
  StepSpool();
  ~StepSpool();
  StepSpool(const StepSpool&) = delete;
  StepSpool& operator=(const StepSpool&) = delete;

  /// Adds one STEP; false, with why in error, when it could not be kept.
  bool Add(std::string_view step, std::string& error);

  /// Hands the list to sink in pieces, each through escape first (when it
  /// has one); false when sink failed, or with why in error when the list
  /// could not be read back.
  bool CopyTo(const ByteSink& sink, const std::function<std::string(std::string_view)>& escape,
              std::string& error);

 private:
  std::FILE* file_;
  int open_error_;
  long count_ = 0;
};

/// A writer of one stream (the page, the run document): its bytes go to a sink
/// as the run goes, and its steps wait in a spool for the end of the frames.
class StreamWriter : public RunWriter {
 public:
  bool Step(std::string_view step) override { return steps_.Add(step, error_); }

 protected:
  /// The stream of the run of program, written to sink; what names the stream
  /// in the message of a failed write ("the page").
  StreamWriter(std::string program, ByteSink sink, std::string what);

  /// Writes bytes to the sink; false, with why in error_, when it could not.
  bool Write(std::string_view bytes);
  /// Writes the steps kept so far, each through escape; false when it could not.
  bool WriteSteps(const std::function<std::string(std::string_view)>& escape);

  std::string program_;
  /// Whether what stands above the first frame has been written.
  bool begun_ = false;
  /// Frames written so far.
  long frames_ = 0;

 private:
  std::string WriteError() const;

  ByteSink sink_;
  StepSpool steps_;
  std::string what_;
};
