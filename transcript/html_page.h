// A run as one self-contained HTML page: one frame at a time on screen, every
// frame on paper.
#pragma once

#include <string>
#include <string_view>

#include "run_writer.h"
#include "transcript.h"

/// Writes the page as the run goes: each frame a "frame" element of 25 "row"
/// elements in the console's colours, and once the program has ended an "end"
/// element saying how; buttons and the arrow keys step through the frames.
class HtmlPageWriter : public StreamWriter {
 public:
  /// A page on the run of program, written to sink.
  HtmlPageWriter(std::string program, ByteSink sink);

  bool Frame(const FrameRecord& frame) override;
  bool Finish(const ProgramEnd& end) override;

  /// The teacher's notes the page shows at their steps, as the run document
  /// writes them ([{"step":N,"text":"…"},...]; lesson_notes.h).
  void SetNotes(std::string notes_json) { notes_ = std::move(notes_json); }

 private:
  std::string notes_;
  // The head of the page and what stands above the first frame, once.
  bool Begin();
};

/// The whole page of a run held in memory.
std::string HtmlPage(const Transcript& transcript);

/// JSON text that can stand inside a script element of the page: every "<"
/// (which JSON has only inside strings) written as the escape \u003c.
std::string ScriptSafeJson(std::string_view json);
