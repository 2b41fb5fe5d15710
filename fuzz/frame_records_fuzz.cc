// The frame and step records a recording holds, decoded from any bytes:
// whatever the decoder takes must encode back to the bytes it took, so that a
// record is read only as the recording host wrote it.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "recording_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view recording(reinterpret_cast<const char*>(data), size);
  std::string encoded;
  std::string_view rest = recording;
  RecordingEntry entry;
  while (TakeRecord(rest, entry) == TakeResult::kTaken)
    encoded += entry.is_step ? EncodeStepRecord(entry.step) : EncodeFrameRecord(entry.frame);
  FUZZ_CHECK(recording.starts_with(encoded));
  FUZZ_CHECK(encoded.size() + rest.size() == recording.size());
  std::string frames_only;
  for (const FrameRecord& record : DecodeFrameRecords(recording)) frames_only += EncodeFrameRecord(record);
  FUZZ_CHECK(frames_only.size() <= encoded.size());
  return 0;
}
