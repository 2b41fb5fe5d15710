// The steps of eventsim's recorded runs: the queues fill in the order of the
// event file, each event enters its lane at the tick of its time and moves one
// cell a tick, and the clock's quiet stretches are single steps, also across
// the clock's wrap-around.
#include "eventsim_steps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "recorded_run.h"

namespace {

const std::string kTick = "RunTick(QueueK, QueueN, TheLanes, Tick)";

std::string DataRoot() { return std::getenv("TEST_DATA_ROOT"); }

RecordedRun RunIn(const std::string& folder) {
  return RunRecorded(RECORDING_PROGRAM, DataRoot() + "/eventsim/testdata/one_key.keys", folder);
}

// The values a queue holds, oldest first, walking its ring from Front.
std::vector<std::int64_t> Held(const JsonValue& queue) {
  std::vector<std::int64_t> held;
  std::int64_t place = queue.Field("Front").number;
  for (std::int64_t i = 0; i < queue.Field("Count").number; ++i) {
    held.push_back(queue.Field("Items").At(place).number);
    place = place >= 20 ? 1 : place + 1;
  }
  return held;
}

// Where the ring says the next item goes: Front advanced Count times.
std::int64_t RearFromFront(const JsonValue& queue) {
  return (queue.Field("Front").number - 1 + queue.Field("Count").number) % 20 + 1;
}

bool LanesEmpty(const JsonValue& step) {
  for (const JsonValue& lane : step["globals"]["TheLanes"]["items"].items)
    for (const JsonValue& cell : lane["items"].items)
      if (!cell.Field("Empty").boolean) return false;
  return true;
}

// The times of the sample's lines of one kind, in file order.
std::vector<std::int64_t> SampleTimes(char kind) {
  std::ifstream file(DataRoot() + "/eventsim/esemenye.dat");
  std::vector<std::int64_t> times;
  for (std::string line; std::getline(file, line);) {
    std::istringstream fields(line);
    std::int64_t time = 0;
    std::string rest;
    if (fields >> time >> rest && (rest[0] == kind || rest[0] == kind + 32)) times.push_back(time);
  }
  return times;
}

}  // namespace

TEST(EventsimSteps, TheQueuesFillInFileOrderAsRingsWhoseRearFollowsFrontAndCount) {
  RecordedRun run = RunIn(DataRoot() + "/eventsim");
  ASSERT_EQ(run.status, 0);
  ASSERT_GE(run.labels.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(run.labels.begin(), run.labels.begin() + 4),
            (std::vector<std::string>{"SetUpConsole()", "InitQueue(QueueK)", "InitQueue(QueueN)", "ClearLanes(TheLanes)"}));
  EXPECT_EQ(run.labels.back(), "WaitKey()");
  EXPECT_EQ(run.steps[0]["globals"].Names(),
            (std::vector<std::string>{"QueueK", "QueueN", "TheLanes", "Tick", "QueueError"}));

  const JsonValue* filled = nullptr;
  for (std::size_t i = 0; i < run.steps.size(); ++i) {
    if (!run.labels[i].starts_with("Enqueue(")) continue;
    filled = &run.steps[i];
    for (const char* name : {"QueueK", "QueueN"})
      EXPECT_EQ((*filled)["globals"][name].Field("Rear").number, RearFromFront((*filled)["globals"][name])) << i;
  }
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(Held((*filled)["globals"]["QueueK"]), SampleTimes('K'));
  EXPECT_EQ(Held((*filled)["globals"]["QueueN"]), SampleTimes('N'));
  EXPECT_FALSE((*filled)["globals"]["QueueError"].boolean);
}

TEST(EventsimSteps, EachEventEntersAtItsTimeAndMovesOneCellATick) {
  RecordedRun run = RunIn(DataRoot() + "/eventsim");
  std::int64_t ticks = 0, entries = 0, last_entry = 0;
  for (std::size_t i = 0; i < run.steps.size(); ++i) {
    const JsonValue& globals = run.steps[i]["globals"];
    std::int64_t tick = globals["Tick"].number;
    if (run.labels[i].starts_with("PlaceAtEntry(TheLanes, ")) {
      ++entries;
      last_entry = tick;
      // The queue that gave the event up is one shorter than in the step before;
      // the Dequeue says which one, from which slot and what time it took.
      const JsonValue& before = run.steps[i - 2]["globals"];
      const JsonValue& dequeued = run.steps[i - 1]["facts"]["Dequeued"];
      const std::string& queue = dequeued["queue"].text;
      std::int64_t entry_lane = queue == "QueueK" ? 0 : 1;
      EXPECT_EQ(run.labels[i - 1], "Dequeue(time, " + queue + ")");
      EXPECT_EQ(dequeued["time"].number, tick);
      EXPECT_EQ(dequeued["slot"].number, before[queue].Field("Front").number);
      EXPECT_EQ(before[queue].Field("Items").At(dequeued["slot"].number).number, tick);
      EXPECT_EQ(run.labels[i], "PlaceAtEntry(TheLanes, " + std::to_string(entry_lane) + ", " + std::to_string(tick) + ")");
      EXPECT_EQ(before["QueueK"].Field("Count").number + before["QueueN"].Field("Count").number,
                globals["QueueK"].Field("Count").number + globals["QueueN"].Field("Count").number + 1);
      bool entered = false;
      for (const JsonValue& lane : globals["TheLanes"]["items"].items)
        entered = entered || (!lane.At(1).Field("Empty").boolean && lane.At(1).Field("Value").number == tick);
      EXPECT_TRUE(entered) << "tick " << tick;
    }
    if (run.labels[i] != kTick) continue;
    ticks += run.steps[i].Has("ticks") ? run.steps[i]["ticks"].number : 1;
    EXPECT_EQ(tick, ticks);
    if (run.steps[i].Has("ticks")) {
      EXPECT_TRUE(LanesEmpty(run.steps[i])) << "tick " << tick;
    }
    for (const JsonValue& lane : globals["TheLanes"]["items"].items)
      for (std::int64_t c = 1; c <= 80; ++c)
        if (!lane.At(c).Field("Empty").boolean) {
          EXPECT_EQ(lane.At(c).Field("Value").number, tick - c + 2) << c;
        }
  }
  EXPECT_EQ(entries, static_cast<std::int64_t>(SampleTimes('K').size() + SampleTimes('N').size()));
  EXPECT_EQ(ticks, last_entry + 79);
}

TEST(EventsimSteps, ARunStoppedByARunTimeErrorKeepsEveryStepUpToTheStop) {
  // testdata holds no event file: ReadEvents stops the program with error 2.
  RecordedRun run = RunIn(DataRoot() + "/eventsim/testdata");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.labels, (std::vector<std::string>{"SetUpConsole()", "InitQueue(QueueK)", "InitQueue(QueueN)",
                                                  "ClearLanes(TheLanes)"}));
  EXPECT_EQ(run.recording.frames.size(), 1u);
}

TEST(EventsimSteps, TheWrapAroundKeepsFewStepsAndAFullQueueSetsTheErrorFlag) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("eventsim_steps_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  {
    // Falling times: each event waits for the clock to come round once more.
    std::ofstream file(folder / "esemenye.dat", std::ios::binary);
    for (int i = 1; i <= 21; ++i) file << -i << " K\r\n" << -i - 1 << " N\r\n";
  }
  RecordedRun run = RunIn(folder.string());
  std::filesystem::remove_all(folder);
  ASSERT_EQ(run.status, 0);

  const JsonValue& full = run.steps[4 + 2 * 20];  // the 21st event of kind K
  EXPECT_EQ(run.labels[4 + 2 * 20], "Enqueue(-21, QueueK)");
  EXPECT_EQ(full["facts"]["Enqueued"]["slot"].kind, JsonValue::Kind::kNull);
  EXPECT_TRUE(full["globals"]["QueueError"].boolean);
  EXPECT_EQ(full["globals"]["QueueK"].Field("Count").number, 20);

  std::int64_t ticks = 0, steps_of_ticks = 0, merged = 0;
  bool wrapped = false;
  for (std::size_t i = 0; i < run.steps.size(); ++i) {
    if (run.labels[i] != kTick) continue;
    ++steps_of_ticks;
    std::int64_t covered = run.steps[i].Has("ticks") ? run.steps[i]["ticks"].number : 1;
    ticks += covered;
    EXPECT_EQ(static_cast<std::int16_t>(ticks), run.steps[i]["globals"]["Tick"].number);
    // Each tick step tells its own change of the clock, a merged one over all its ticks.
    const JsonValue& clock = run.steps[i]["facts"]["Tick"];
    EXPECT_EQ(clock["from"].number, static_cast<std::int16_t>(ticks - covered));
    EXPECT_EQ(clock["to"].number, static_cast<std::int16_t>(ticks));
    std::string change = "Tick " + std::to_string(clock["from"].number) + " → " + std::to_string(clock["to"].number);
    EXPECT_NE(run.steps[i]["say"]["en"].text.find(change), std::string::npos) << run.steps[i]["say"]["en"].text;
    if (covered > 1) {
      EXPECT_TRUE(run.steps[i]["say"]["hu"].text.starts_with(kTick + " ×" + std::to_string(covered) + ": "));
      EXPECT_EQ(run.steps[i]["say"]["en"].text.find("TheLanes["), std::string::npos);
      ++merged;
      wrapped = wrapped || clock["to"].number < clock["from"].number;
    }
  }
  EXPECT_GE(merged, 20);
  EXPECT_TRUE(wrapped);
  // Twenty rounds of the clock at least, yet a step for each tick only while an
  // event travels (80 ticks for each of 40) and one for each quiet stretch.
  EXPECT_GT(ticks, 20 * 65535);
  EXPECT_LE(steps_of_ticks, 40 * 80 + 41);
}

TEST(EventsimSteps, EveryStepHoldsEachQueuesSlotsFromFrontToRear) {
  RecordedRun run = RunIn(DataRoot() + "/eventsim");
  ASSERT_FALSE(run.steps.empty());
  for (std::size_t i = 0; i < run.steps.size(); ++i) {
    for (const char* name : {"QueueK", "QueueN"}) {
      const JsonValue& queue = run.steps[i]["globals"][name];
      std::vector<std::int64_t> expected;
      std::int64_t place = queue.Field("Front").number;
      for (std::int64_t n = 0; n < queue.Field("Count").number; ++n, place = place >= 20 ? 1 : place + 1)
        expected.push_back(place);
      std::vector<std::int64_t> held;
      for (const JsonValue& slot : run.steps[i]["facts"]["Held"][name].items) held.push_back(slot.number);
      EXPECT_EQ(held, expected) << run.labels[i] << " " << name;
    }
  }
}
