/*
 * Streams a run as one JSON object: Begin opens it, Frame adds to the frames array, and Finish
 * closes that array, copies in the spooled steps and ends with the exit status.
 */
#include "run_document.h"

#include <utility>

#include "run_json.h"

RunDocumentWriter::RunDocumentWriter(std::string program, ByteSink sink)
    : StreamWriter(std::move(program), std::move(sink), "the run") {}

bool RunDocumentWriter::Begin() {
  if (begun_) return true;
  begun_ = true;
  return Write("{\"program\":" + JsonString(program_) + ",\"frames\":[");
}

bool RunDocumentWriter::Frame(const FrameRecord& frame) {
  if (!Begin()) return false;
  // The comma goes before each frame but the first, since no frame knows whether another follows.
  std::string json = frames_ == 0 ? "" : ",";
  json += FrameJson(frame.screen, frame.cursor_x, frame.cursor_y, frame.cursor_shown, frame.final);
  ++frames_;
  return Write(json);
}

bool RunDocumentWriter::Finish(const ProgramEnd& end) {
  if (!Begin() || !Write("],\"steps\":[")) return false;
  // The spool parts the steps with line feeds and a STEP holds none, so each line feed becomes an
  // array comma, wherever a piece is cut.
  auto commas = [](std::string_view lines) {
    std::string list(lines);
    for (char& byte : list)
      if (byte == '\n') byte = ',';
    return list;
  };
  if (!WriteSteps(commas)) return false;
  return Write("],\"status\":" + std::to_string(ExitStatusOf(end)) + "}\n");
}

std::string RunDocument(const Transcript& transcript) {
  std::string document;
  RunDocumentWriter writer(transcript.program, [&document](std::string_view bytes) {
    document += bytes;
    return true;
  });
  for (const FrameRecord& frame : transcript.frames) writer.Frame(frame);
  writer.Finish(transcript.end);
  return document;
}
