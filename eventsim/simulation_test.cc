/*
 * Checks the way from event file to empty lanes in two halves. File tests write exact bytes, let
 * ReadEvents sort the times into the two queues and compare what the queues give back. Clock tests
 * fill the queues directly and either step RunTick, noting each entry, or call RunSimulation and
 * compare the tick count and the final clock. An event leaves its lane 79 ticks after the tick it
 * enters, and a 16-bit clock value returns after 65536 ticks; the expected numbers rest on these
 * two facts.
 */
#include "simulation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scripted_host.h"

namespace {

using Times = std::vector<std::int16_t>;

// Takes everything out of the queue, oldest first.
Times Drain(EventQueue& queue) {
  Times values;
  while (!QueueEmpty(queue)) {
    std::int16_t value = 0;
    Dequeue(value, queue);
    values.push_back(value);
  }
  return values;
}

// Runs each test in a fresh directory of its own, where it writes the event file.
class EventFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "eventsim_test_XXXXXX").string();
    // mkdtemp replaces the six X in place, so pattern holds the real directory name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
    AttachConsole(host_);
  }

  void TearDown() override {
    // Left before deletion, so the process is not in a removed directory when the next test asks
    // for the current one.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

  static void Write(const std::string& contents) {
    // The name is relative, so this is the file ReadEvents opens. Binary mode keeps line ends and
    // Ctrl-Z exactly as the case spells them.
    std::ofstream(kEventFileName, std::ios::binary) << contents;
  }

  // The times ReadEvents puts into the queues of kind K and N.
  static std::pair<Times, Times> Read(const std::string& contents) {
    Write(contents);
    EventQueue queueK{}, queueN{};
    // These calls also clear QueueError, so after Read the flag tells about this file only.
    InitQueue(queueK);
    InitQueue(queueN);
    ReadEvents(queueK, queueN);
    return {Drain(queueK), Drain(queueN)};
  }

  // Sets up two queues and reads the event file into them.
  static void ReadIntoNewQueues() {
    EventQueue queueK{}, queueN{};
    InitQueue(queueK);
    InitQueue(queueN);
    ReadEvents(queueK, queueN);
  }

  ScriptedHost host_;
  std::filesystem::path directory_, previous_;
};

using EventFileDeathTest = EventFile;

// When each event entered its lane: the tick, the lane and the event's time.
struct Entry {
  // Unlike tick this never wraps, so it separates rounds of the clock: a time of 5 met in the
  // second round has tick 5 but count 65541.
  std::int64_t tick_count;  // ticks run when it entered
  std::int16_t tick;
  int lane;
  std::int16_t time;
  bool operator==(const Entry&) const = default;
};

// GoogleTest finds this by the argument's type and uses it to show entries in failure messages.
void PrintTo(const Entry& e, std::ostream* out) {
  *out << "{" << e.tick_count << ", " << e.tick << ", lane " << e.lane << ", " << e.time << "}";
}

struct SimulatedRun {
  std::vector<Entry> entries;
  std::int64_t ticks;
  std::int16_t last_tick;
};

// The two queues holding the given times, and empty lanes, as the program
// has them before its first tick.
struct StartingState {
  // ClearLanes is needed although the members start zeroed, because a zeroed cell has Empty false
  // and would count as an event.
  StartingState(const Times& kindK, const Times& kindN) {
    InitQueue(queueK);
    InitQueue(queueN);
    for (std::int16_t time : kindK) Enqueue(time, queueK);
    for (std::int16_t time : kindN) Enqueue(time, queueN);
    ClearLanes(lanes);
  }
  EventQueue queueK{}, queueN{};
  Lanes lanes{};
};

// Runs the clock tick by tick the way RunSimulation does and notes every entry,
// which stands in cell 2 at the end of its tick.
SimulatedRun Simulate(const Times& kindK, const Times& kindN) {
  StartingState state(kindK, kindN);
  // The names bind to the members in the order of their declaration, so reordering StartingState
  // would mix up the two kinds.
  auto& [queueK, queueN, lanes] = state;
  SimulatedRun run{{}, 0, 0};
  while (SimulationGoesOn(queueK, queueN, lanes)) {
    // last_tick serves as the clock itself and starts at 0, as in RunSimulation.
    RunTick(queueK, queueN, lanes, run.last_tick);
    ++run.ticks;
    // RunTick puts an event into cell 1 and shifts in the same tick, so a new entry stands in cell
    // 2 now and has moved on by the next look; each is noted once. Lane 0 comes first, which fixes
    // the order of entries that share a tick.
    for (int lane = 0; lane < 2; ++lane)
      if (!lanes[lane][1].Empty) run.entries.push_back({run.ticks, run.last_tick, lane, lanes[lane][1].Value});
  }
  return run;
}

}  // namespace

TEST_F(EventFile, ReadEventsFollowsTheLineRules) {
  // The kind is the second character after the time, so "12  k" has a blank there and is ignored.
  // After 31 zeros, "12K" splits into a 32-character time of value 1 and the rest "2K", which
  // gives kind K. 40000 is kept as 40000 - 65536 = -25536. Without a CR the first line runs to the
  // end of the file, so LF-only lines give one event. The literals are split after \x1A because
  // the 6 would otherwise be read as part of the escape.
  struct Case {
    const char* name;
    std::string contents;
    Times kindK, kindN;
  } cases[] = {
      {"an empty file", "", {}, {}},
      {"one blank and a capital K", "12 K\r\n", {12}, {}},
      {"one blank and a lower-case k", "12 k\r\n", {12}, {}},
      {"both kinds in either case", "3 N\r\n4 n\r\n5 K\r\n6 k\r\n", {5, 6}, {3, 4}},
      {"a tab as separator", "7\tN\r\n", {}, {7}},
      {"two blanks before the letter", "12  k\r\n", {}, {}},
      {"the number alone", "12\r\n", {}, {}},
      {"the number alone at the end", "12", {}, {}},
      {"another letter", "12 X\r\n13 K\r\n", {13}, {}},
      {"anything after the kind", "8 Kerekpar 99 N\r\n9 Nnn\r\n", {8}, {9}},
      {"blank lines and blanks before the time", "\r\n\r\n   \t 21 N\r\n  22 K\r\n", {22}, {21}},
      {"a blank last line", "5 K\r\n\r\n", {5}, {}},
      {"a last line of blanks", "5 K\r\n    ", {5}, {}},
      {"no line end after the last event", "5 K\r\n6 N", {5}, {6}},
      {"LF-only lines give the first event only", "5 K\n6 N\n7 K\n", {5}, {}},
      {"a Ctrl-Z ends the file", "5 K\r\n\x1A" "6 N\r\n", {5}, {}},
      {"a Ctrl-Z after blanks", "5 K\r\n   \x1A" "6 N\r\n", {5}, {}},
      {"a Ctrl-Z ends the time", "5\x1A K\r\n", {}, {}},
      {"signs and hexadecimal", "+4 K\r\n-4 K\r\n$1f N\r\n-$10 N\r\n", {4, -4}, {31, -16}},
      {"only the low 16 bits count", "65537 K\r\n40000 K\r\n$FFFF N\r\n-2147483648 N\r\n", {1, -25536}, {-1, 0}},
      {"a time of 32 characters", std::string(30, '0') + "17 K\r\n", {17}, {}},
      {"a 33rd character of the time starts the rest", std::string(31, '0') + "12K\r\n", {1}, {}},
      {"the rest holds at most 255 characters", "5 K" + std::string(300, 'x') + "\r\n6 N\r\n", {5}, {6}},
      {"a line of 255 and more characters without a CR", "5 K\n" + std::string(400, 'y') + "\n6 N\r\n7 K\r\n", {5, 7}, {}},
  };
  for (const Case& c : cases) {
    auto [kindK, kindN] = Read(c.contents);
    EXPECT_EQ(kindK, c.kindK) << c.name;
    EXPECT_EQ(kindN, c.kindN) << c.name;
    // Shows that no case lost an event to a full queue.
    EXPECT_FALSE(QueueError) << c.name;
  }
}

TEST_F(EventFile, EventsBeyondTheTwentiethOfAKindAreLost) {
  std::string contents;
  // The 21st to 25th are refused one by one while reading goes on, so the N event after them still
  // arrives.
  for (int time = 1; time <= 25; ++time) contents += std::to_string(time) + " K\r\n";
  contents += "100 N\r\n";
  Write(contents);
  EventQueue queueK{}, queueN{};
  InitQueue(queueK);
  InitQueue(queueN);
  ReadEvents(queueK, queueN);
  EXPECT_TRUE(QueueError);
  Times first20;
  for (std::int16_t time = 1; time <= 20; ++time) first20.push_back(time);
  EXPECT_EQ(Drain(queueK), first20);
  EXPECT_EQ(Drain(queueN), Times{100});
}

TEST_F(EventFile, TheSampleFileHoldsFourEventsOfEachKind) {
  const char* root = std::getenv("TEST_DATA_ROOT");
  ASSERT_NE(root, nullptr);
  // The current directory is already the scratch one, so a relative TEST_DATA_ROOT would be looked
  // up there.
  std::ifstream sample(std::filesystem::path(root) / "eventsim" / kEventFileName, std::ios::binary);
  ASSERT_TRUE(sample);
  std::string contents((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
  // With LF alone as line end only the first event would be read, so a sample whose line ends were
  // converted is caught here.
  EXPECT_NE(contents.find("\r\n"), std::string::npos);
  auto [kindK, kindN] = Read(contents);
  EXPECT_EQ(kindK, (Times{3, 15, 42, 64}));
  EXPECT_EQ(kindN, (Times{10, 21, 50, 70}));
  SimulatedRun run = Simulate(kindK, kindN);
  EXPECT_EQ(run.entries.size(), 8u) << "every event enters at its own time";
  // The last event enters at tick 70 and drops out 79 ticks later, at 149.
  EXPECT_EQ(run.ticks, 70 + 79);
}

TEST_F(EventFileDeathTest, ATimeThatIsNoNumberStopsWithError106) {
  // In "12k" the letter joins the number because nothing separates them, and 99999999999 does not
  // fit in 32 bits. The second file shows that a good line before the bad one does not help.
  for (std::string contents : {"12k\r\n", "5 K\r\nabc N\r\n", "1x2 K\r\n", "$ K\r\n", "- N\r\n",
                               "99999999999 K\r\n"}) {
    Write(contents);
    EXPECT_EXIT(ReadIntoNewQueues(), testing::ExitedWithCode(106), "Runtime error 106") << contents;
  }
}

TEST_F(EventFileDeathTest, AMissingFileStopsWithError2) {
  // The message names ReadEvents, so the error is reported at the caller of OpenText and not
  // inside it.
  EXPECT_EXIT(ReadIntoNewQueues(), testing::ExitedWithCode(2), "Runtime error 2 at ReadEvents");
}

TEST(Simulation, EventsEnterAtTheTickOfTheirTime) {
  SimulatedRun run = Simulate({3, 10}, {3});
  // Both events of time 3 enter in one tick, because each lane has its own entry cell.
  EXPECT_EQ(run.entries, (std::vector<Entry>{{3, 3, 0, 3}, {3, 3, 1, 3}, {10, 10, 0, 10}}));
  EXPECT_EQ(run.ticks, 10 + 79) << "the last entry leaves the lane 79 ticks later";
  EXPECT_EQ(run.last_tick, 89);
}

TEST(Simulation, TimesThatDoNotAscendWaitForTheClockToComeRound) {
  // The clock grows before it is compared, so a time of 0 is not met at the start but after 65536
  // ticks, and -1 one tick earlier. In {7, 2} the 2 waits behind the 7, misses tick 2 of the first
  // round and enters at 65536 + 2 = 65538.
  struct Case {
    const char* name;
    Times kindK, kindN;
    std::vector<Entry> entries;
  } cases[] = {
      {"the same time twice", {5, 5}, {}, {{5, 5, 0, 5}, {65536 + 5, 5, 0, 5}}},
      {"a falling time", {}, {20, 19}, {{20, 20, 1, 20}, {65536 + 19, 19, 1, 19}}},
      {"a time of 0", {0}, {}, {{65536, 0, 0, 0}}},
      {"a negative time", {-1}, {}, {{65535, -1, 0, -1}}},
      {"the largest and smallest times", {32767, -32768}, {}, {{32767, 32767, 0, 32767}, {32768, -32768, 0, -32768}}},
      {"each kind waits only for its own front", {7, 2}, {8}, {{7, 7, 0, 7}, {8, 8, 1, 8}, {65538, 2, 0, 2}}},
  };
  for (const Case& c : cases) {
    SimulatedRun run = Simulate(c.kindK, c.kindN);
    EXPECT_EQ(run.entries, c.entries) << c.name;
    // Entries are in order of time, so the last one decides when the lanes run empty.
    EXPECT_EQ(run.ticks, c.entries.back().tick_count + 79) << c.name;
  }
}

TEST(Simulation, RunSimulationStopsWhenQueuesAndLanesAreEmpty) {
  // The final clock is the tick count cut to 16 signed bits: 32700 + 79 = 32779 gives -32757, and
  // 65540 + 79 = 65619 gives 83.
  struct Case {
    Times kindK, kindN;
    std::int64_t ticks;
    std::int16_t last_tick;
  } cases[] = {
      {{}, {}, 0, 0},
      {{1}, {}, 80, 80},
      {{}, {200}, 279, 279},
      {{32700}, {}, 32779, -32757},
      {{4, 4}, {}, 65540 + 79, 83},
  };
  for (const Case& c : cases) {
    EventQueue queueK{}, queueN{};
    InitQueue(queueK);
    InitQueue(queueN);
    for (std::int16_t time : c.kindK) Enqueue(time, queueK);
    for (std::int16_t time : c.kindN) Enqueue(time, queueN);
    Lanes lanes{};
    ClearLanes(lanes);
    // A start value other than 0 shows that RunSimulation resets the clock, even when no tick
    // runs.
    std::int16_t tick = 555;
    EXPECT_EQ(RunSimulation(queueK, queueN, lanes, tick), c.ticks) << c.ticks;
    EXPECT_EQ(tick, c.last_tick) << c.ticks;
    EXPECT_TRUE(LanesEmpty(lanes));
    EXPECT_TRUE(QueueEmpty(queueK) && QueueEmpty(queueN));
  }
}

TEST(Simulation, RunSimulationMatchesTheTickByTickRun) {
  // The front -3 holds back the later K times: it enters at 65533, the nines at 65545 and 131081,
  // and 30000 at 161072, so the run takes 161151 ticks and crosses the clock's wrap more than
  // once.
  Times kindK = {-3, 9, 9, 30000}, kindN = {1, 0, 500};
  SimulatedRun run = Simulate(kindK, kindN);
  // Simulate used up its own queues, so the second run needs a new state with the same times.
  StartingState state(kindK, kindN);
  auto& [queueK, queueN, lanes] = state;
  std::int16_t tick = 0;
  EXPECT_EQ(RunSimulation(queueK, queueN, lanes, tick), run.ticks);
  EXPECT_EQ(tick, run.last_tick);
  EXPECT_EQ(run.entries.size(), 7u);
}
