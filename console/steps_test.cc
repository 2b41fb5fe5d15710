/*
 * Checks the JSON that ValueWriter builds and the order in which marks reach a listener. The
 * fixture installs a recording listener and a describer of one global counter, so heard[0] is the
 * start step and the steps a test marks follow from index 1. describer_calls tells how often the
 * records were described, which shows whether a run of clock steps was really merged.
 */
#include "steps.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "codepage.h"
#include "scripted_host.h"

namespace {

// Writes one value with the writer and gives its JSON.
std::string Written(const std::function<void(ValueWriter&)>& write) {
  ValueWriter writer;
  writer.BeginObject();
  write(writer.Name("v"));
  writer.EndObject();
  std::string json = writer.Written();
  // Cuts off the wrapping object: five characters for the brace, the quoted name and the colon,
  // and one for the closing brace, six in all.
  return json.substr(5, json.size() - 6);
}

// Owns copies, since the views passed to Step point into writers that the next description reuses.
struct Heard {
  std::string label;
  long ticks;
  std::string globals, heap;
};

class Listener : public StepListener {
 public:
  void Step(std::string_view label, long ticks, std::string_view globals, std::string_view heap) override {
    heard.push_back({std::string(label), ticks, std::string(globals), std::string(heap)});
  }
  std::vector<Heard> heard;
};

int counter = 0;
int describer_calls = 0;
void DescribeCounter(ValueWriter& globals, ValueWriter& heap) {
  ++describer_calls;
  globals.Name("Counter").Clock(counter);
  // Written as a plain number, so it keeps the value from the moment of description while Counter
  // can be rewritten.
  globals.Name("Twice").Number(2 * counter);
  heap.Name("7").Boolean(true);
}

// Listens while the test runs, and leaves nobody listening after it.
class StepsTest : public testing::Test {
 protected:
  void SetUp() override {
    AttachConsole(host);
    // The listener and the zeroed counter must be in place before DescribeStepsWith, which marks
    // the start step at once.
    ListenToSteps(&listener);
    counter = 0;
    describer_calls = 0;
    DescribeStepsWith(DescribeCounter, "start");
  }
  // The listener is a member of the fixture and dies with it, so the global pointer must be
  // cleared first.
  void TearDown() override { ListenToSteps(nullptr); }

  ScriptedHost host;
  Listener listener;
};

}  // namespace

TEST(ValueWriter, WritesEveryFormOfValueCompactly) {
  struct Case {
    const char* name;
    std::function<void(ValueWriter&)> write;
    std::string json;
  } cases[] = {
      {"negative number", [](ValueWriter& w) { w.Number(-32768); }, "-32768"},
      {"booleans in an array",
       [](ValueWriter& w) {
         w.BeginArray(0);
         w.Boolean(true);
         w.Boolean(false);
         w.EndArray();
       },
       R"({"base":0,"items":[true,false]})"},
      {"empty array", [](ValueWriter& w) { w.BeginArray(1), w.EndArray(); }, R"({"base":1,"items":[]})"},
      {"null", [](ValueWriter& w) { w.Null(); }, "null"},
      {"code page text", [](ValueWriter& w) { w.Text("Kéz \"ő\"\\"_cp); }, R"("Kéz \"ő\"\\")"},
      {"a control byte shows its glyph", [](ValueWriter& w) { w.Text("\x01"); }, "\"\u263A\""},
      {"pointer", [](ValueWriter& w) { w.Ref("1024"); }, R"({"ref":"1024"})"},
      {"nested record",
       [](ValueWriter& w) {
         w.BeginRecord("Outer");
         w.Name("A").Number(1);
         w.Name("In").BeginRecord("Inner");
         w.Name("B").Null();
         w.EndRecord();
         w.Name("C").BeginArray(5);
         w.Number(5);
         w.EndArray();
         w.EndRecord();
       },
       R"({"type":"Outer","fields":{"A":1,"In":{"type":"Inner","fields":{"B":null}},"C":{"base":5,"items":[5]}}})"},
      {"ready JSON and a clock in an array",
       [](ValueWriter& w) {
         w.BeginArray(1);
         w.Json("[1]");
         w.Clock(9);
         w.EndArray();
       },
       R"({"base":1,"items":[[1],9]})"},
  };
  for (const Case& c : cases) EXPECT_EQ(Written(c.write), c.json) << c.name;
}

TEST(ValueWriter, RewritesTheClockInPlace) {
  ValueWriter writer;
  writer.BeginObject();
  writer.Name("Tick").Clock(9);
  writer.Name("After").Number(1);
  writer.EndObject();
  // Six characters replace one and push After along; the rewrite to 3 then works only if the new
  // length was remembered.
  writer.RewriteClock(-32768);
  EXPECT_EQ(writer.Written(), R"({"Tick":-32768,"After":1})");
  writer.RewriteClock(3);
  EXPECT_EQ(writer.Written(), R"({"Tick":3,"After":1})");
}

TEST(Steps, NothingIsDescribedWhereNobodyListens) {
  ListenToSteps(nullptr);
  describer_calls = 0;
  DescribeStepsWith(DescribeCounter, "start");
  MarkStep("x");
  MarkClockStep("tick", 1);
  FlushSteps();
  EXPECT_FALSE(StepsRecorded());
  EXPECT_EQ(describer_calls, 0);
}

TEST_F(StepsTest, AStepRunsItsCallAndCarriesItsSourceTextAndTheRecordsAfterIt) {
  // The macro turns its argument into text as written and marks after running it: 0 + 3 = 3, then
  // 3 * 2 = 6 in the last step.
  STEP(counter += 3);
  STEP(counter = counter * 2);
  ASSERT_EQ(listener.heard.size(), 3u);
  EXPECT_EQ(listener.heard[0].label, "start");
  EXPECT_EQ(listener.heard[0].globals, R"({"Counter":0,"Twice":0})");
  EXPECT_EQ(listener.heard[1].label, "counter += 3");
  EXPECT_EQ(listener.heard[2].label, "counter = counter * 2");
  EXPECT_EQ(listener.heard[2].globals, R"({"Counter":6,"Twice":12})");
  EXPECT_EQ(listener.heard[2].heap, R"({"7":true})");
  EXPECT_EQ(listener.heard[2].ticks, 0);
}

TEST_F(StepsTest, EveryWaitIsAStepBeforeItsFrame) {
  // WaitKey takes x, and the Enter behind it ends the typed line at once, empty.
  host.Type("x\rab");
  host.Type("\r");
  WaitKey();
  ReadTypedLine();
  Pause(250);
  std::vector<std::string> labels;
  for (const Heard& heard : listener.heard) labels.push_back(heard.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"start", "WaitKey()", "ReadTypedLine()", "Pause(250)"}));
}

TEST_F(StepsTest, ClockStepsInARowBecomeOneShowingTheLastClock) {
  for (int tick = 1; tick <= 5; ++tick) {
    counter = tick;
    MarkClockStep("tick", tick);
  }
  EXPECT_EQ(listener.heard.size(), 1u);  // the run is told only when it ends
  // An ordinary mark flushes the waiting run first, so the five ticks land ahead of it in heard.
  STEP(counter = 100);
  counter = 101;
  MarkClockStep("tick", 101);
  FlushSteps();
  // The first flush reset the run, so this one tells nothing and the total stays at four.
  FlushSteps();
  ASSERT_EQ(listener.heard.size(), 4u);
  EXPECT_EQ(listener.heard[1].label, "tick");
  EXPECT_EQ(listener.heard[1].ticks, 5);
  // Described once, at the run's first step: only the clock follows it on.
  EXPECT_EQ(listener.heard[1].globals, R"({"Counter":5,"Twice":2})");
  EXPECT_EQ(listener.heard[2].label, "counter = 100");
  EXPECT_EQ(listener.heard[3].ticks, 1);
  EXPECT_EQ(listener.heard[3].globals, R"({"Counter":101,"Twice":202})");
  // One each for start, the run of five ticks, counter = 100 and the last tick.
  EXPECT_EQ(describer_calls, 4);
}

TEST_F(StepsTest, ARunOfClockStepsIsToldBeforeTheProgramEnds) {
  MarkClockStep("tick", 1);
  MarkClockStep("tick", 2);
  // Ending the console flushes the run, with no ordinary mark to push it out.
  FinishConsole();
  ASSERT_EQ(listener.heard.size(), 2u);
  EXPECT_EQ(listener.heard[1].ticks, 2);
}
