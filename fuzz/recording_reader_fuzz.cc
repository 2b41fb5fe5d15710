// The transcript tool's reader of a recording as it comes, on any bytes cut
// into pieces of any size: it must hand on exactly the records the whole
// recording holds, in order, and say the recording is incomplete exactly when
// bytes are left that make no record.
// Input: a byte giving the piece size less one, then the recording.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "recording_host.h"
#include "recording_reader.h"

namespace {

class Encoded : public RecordListener {
 public:
  bool Frame(const FrameRecord& frame) override {
    records += EncodeFrameRecord(frame);
    return true;
  }
  bool Step(std::string_view step) override {
    records += EncodeStepRecord(step);
    return true;
  }
  std::string records;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  std::size_t piece = std::size_t{data[0]} + 1;
  std::string_view recording(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::string whole;
  std::string_view rest = recording;
  RecordingEntry entry;
  while (TakeRecord(rest, entry) == TakeResult::kTaken)
    whole += entry.is_step ? EncodeStepRecord(entry.step) : EncodeFrameRecord(entry.frame);

  Encoded read;
  RecordingReader reader(read);
  for (std::size_t at = 0; at < recording.size(); at += piece) FUZZ_CHECK(reader.Feed(recording.substr(at, piece)));
  FUZZ_CHECK(read.records == whole);
  FUZZ_CHECK(reader.Incomplete() == !rest.empty());
  return 0;
}
