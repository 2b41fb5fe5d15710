/*
 * Runs a program through the shell with a file of keys as its input, and decodes the recording it
 * prints into JSON steps with their labels. A step is then looked up by label from a given index
 * on.
 */
#include "recorded_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Returned by reference when no label matches, so it must outlive the call.
const JsonValue kNoStep;

// A quote inside the text closes the string, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

const JsonValue& RecordedRun::StepLabelled(const std::string& label, std::size_t from) const {
  for (std::size_t i = from; i < steps.size(); ++i)
    if (labels[i] == label) return steps[i];
  return kNoStep;
}

RecordedRun RunRecorded(const std::string& program, const std::string& keys_file, const std::string& folder) {
  RecordedRun run;
  std::string command = "cd " + Quoted(folder) + " && " + Quoted(program) + " < " + Quoted(keys_file) + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::string bytes;
  char chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) bytes.append(chunk, got);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.recording = DecodeRecording(bytes);
  for (const std::string& step : run.recording.steps) {
    std::optional<JsonValue> value = ParseJson(step);
    // Stops at the first step that does not parse, so steps may be shorter than the recording but
    // still matches labels index by index.
    if (!value) break;
    run.labels.push_back((*value)["label"].text);
    run.steps.push_back(std::move(*value));
  }
  return run;
}

RecordedRun RunRecordedScript(const std::string& program, const std::string& name, const std::string& keys) {
  std::string folder = std::string(std::getenv("TEST_DATA_ROOT")) + "/" + name;
  return RunRecorded(program, folder + "/testdata/" + keys, folder);
}
