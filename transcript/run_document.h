// The run as data: one JSON document of the frames and steps of a run.
#pragma once

#include <string>
#include <string_view>

#include "run_writer.h"
#include "transcript.h"

/// Writes the run document as the run goes:
/// {"program":NAME,"frames":[FRAME,...],"steps":[STEP,...],"status":N} and a
/// line feed. Frames go out as they come; steps wait in a temporary file for
/// the end of the frames.
class RunDocumentWriter : public StreamWriter {
 public:
  /// The document of the run of program, written to sink.
  RunDocumentWriter(std::string program, ByteSink sink);

  bool Frame(const FrameRecord& frame) override;
  bool Finish(const ProgramEnd& end) override;

 private:
  bool Begin();
};

/// The whole document of a run held in memory.
std::string RunDocument(const Transcript& transcript);
