// eventsim's ReadEvents over an arbitrary event file, held against the file's
// rules applied to the same bytes; and, when the run is short, the simulation
// held against the tick at which each event must enter its lane.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "event_queue.h"
#include "fuzz_support.h"
#include "lanes.h"
#include "runtime.h"
#include "simulation.h"

namespace {

constexpr std::size_t kMaxTimeToken = 32, kMaxRest = 255;
constexpr std::int64_t kLongestCheckedRun = 2000;
constexpr int kTicksInLanes = 79;

// What the rules make of an event file: the times of each kind, as many as
// the queues keep, and the stop code when the file holds a time that is no number.
struct ExpectedEvents {
  std::vector<std::int16_t> k, n;
  bool overflow = false;
  int stop = 0;
};

ExpectedEvents EventsByTheRules(std::string_view bytes) {
  ExpectedEvents expected;
  TextModel file(bytes);
  while (!file.AtEnd()) {
    std::string_view token = file.Token(kMaxTimeToken);
    std::int16_t time = 0;
    if (!token.empty()) {
      std::optional<std::int32_t> value = IntegerByTheRules(token);
      if (!value) {
        expected.stop = 106;
        return expected;
      }
      time = static_cast<std::int16_t>(*value);
    }
    std::string_view rest = file.Line(kMaxRest);
    file.SkipLine();
    if (rest.size() < 2) continue;
    char kind = rest[1];
    std::vector<std::int16_t>* queue = kind == 'K' || kind == 'k' ? &expected.k
                                       : kind == 'N' || kind == 'n' ? &expected.n : nullptr;
    if (queue == nullptr) continue;
    if (queue->size() < static_cast<std::size_t>(kQueueCapacity))
      queue->push_back(time);
    else
      expected.overflow = true;
  }
  return expected;
}

std::vector<std::int16_t> Drained(EventQueue queue) {
  std::vector<std::int16_t> times;
  while (!QueueEmpty(queue)) {
    std::int16_t time = 0;
    Dequeue(time, queue);
    times.push_back(time);
  }
  return times;
}

// The count of the tick at which the last of the times enters its lane: each
// enters at the first later tick whose 16-bit value equals it.
std::int64_t LastEntryTick(const std::vector<std::int16_t>& times) {
  std::int64_t tick = 0;
  for (std::int16_t time : times) {
    ++tick;
    // The wait is the distance from the tick's 16-bit value up to the time,
    // modulo 65536.
    tick += static_cast<std::uint16_t>(static_cast<std::uint16_t>(time) - static_cast<std::uint16_t>(tick));
  }
  return tick;
}

// A folder of this process's own beside the scratch file, holding the event file.
const std::string& EventFolder() {
  struct Folder {
    Folder() : path(ScratchFilePath() + ".d") { std::filesystem::create_directories(path); }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::string path;
  };
  static const Folder folder;
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 60000) return -1;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ByteKeyHost host("", false);
  FreshConsole fresh(host);
  ExpectedEvents expected = EventsByTheRules(bytes);

  WriteFileBytes(EventFolder() + "/" + kEventFileName, bytes);
  // The program reads the file from its current folder.
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(EventFolder());
  EventQueue queueK, queueN;
  InitQueue(queueK);
  InitQueue(queueN);
  int stop = 0;
  try {
    ReadEvents(queueK, queueN);
  } catch (const ProgramStopped& stopped) {
    stop = stopped.status;
  }
  CloseFilesLeftOpen();
  std::filesystem::current_path(previous);

  FUZZ_CHECK(stop == expected.stop);
  if (stop != 0) return 0;
  FUZZ_CHECK(Drained(queueK) == expected.k);
  FUZZ_CHECK(Drained(queueN) == expected.n);
  FUZZ_CHECK(QueueError == expected.overflow);

  std::int64_t last_entry = std::max(LastEntryTick(expected.k), LastEntryTick(expected.n));
  std::int64_t run_length = last_entry == 0 ? 0 : last_entry + kTicksInLanes;
  if (run_length > kLongestCheckedRun) return 0;
  Lanes lanes;
  ClearLanes(lanes);
  std::int16_t tick = 0;
  FUZZ_CHECK(RunSimulation(queueK, queueN, lanes, tick) == run_length);
  FUZZ_CHECK(tick == static_cast<std::int16_t>(run_length));
  FUZZ_CHECK(LanesEmpty(lanes) && QueueEmpty(queueK) && QueueEmpty(queueN));
  return 0;
}
