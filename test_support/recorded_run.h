// A program's recording build run with a key script, for the tests that check
// its steps: the frames and the steps it recorded, the steps read back.
#pragma once

#include <string>
#include <vector>

#include "json_value.h"
#include "recording_host.h"

/// What one recorded run gave.
struct RecordedRun {
  /// The exit status, or -1 when the program could not be run.
  int status = -1;
  DecodedRecording recording;
  /// The steps read back, in order; a step that is no JSON stops the list.
  std::vector<JsonValue> steps;
  /// The labels of the steps, in order.
  std::vector<std::string> labels;

  /// The first step after index from labelled label; nothing found gives a null value.
  const JsonValue& StepLabelled(const std::string& label, std::size_t from = 0) const;
};

/// Runs program (a path) in folder with the bytes of keys_file on its standard input.
RecordedRun RunRecorded(const std::string& program, const std::string& keys_file, const std::string& folder);

/// Runs program in the folder name of the source tree the tests are given
/// (TEST_DATA_ROOT) with the key script testdata/keys of that folder.
RecordedRun RunRecordedScript(const std::string& program, const std::string& name, const std::string& keys);
