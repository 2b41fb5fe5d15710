/*
 * Checks steps from two sides: ValueWriter alone, through the JSON it builds, and whole marks,
 * through what a listener hears. The fixture's tests run a tiny program made of one global
 * counter, whose describer and teller log when they are asked. SetUp installs the listener and
 * marks a first step, so heard[0] is "start" unless a test clears the list. Listener, describer
 * and counter are global and outlive a single test, so SetUp resets the counts and TearDown
 * detaches the listener.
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
  // Cuts the value out of its object: in {"v":null} the 5 characters before it and the closing
  // brace go, and 10 - 6 = 4 remain.
  return json.substr(5, json.size() - 6);
}

// Owned copies, since a StepRecord only views buffers that the next step overwrites.
struct Heard {
  std::string label, hungarian, english;
  long ticks;
  std::string globals, heap, facts;
};

class Listener : public StepListener {
 public:
  void Step(const StepRecord& step) override {
    heard.push_back({std::string(step.label), std::string(step.hungarian), std::string(step.english), step.ticks,
                     std::string(step.globals), std::string(step.heap), std::string(step.facts)});
  }
  std::vector<Heard> heard;
};

int counter = 0;
int describer_calls = 0;
// What the teller was told, in order: the call's name, its ticks and clock.
std::vector<std::string> told;
// Counter is written as the clock and Twice as a plain number, so a merged run updates the first
// and leaves the second as its first tick showed it. The tests tell rewriting from describing
// again by that.
void DescribeCounter(ValueWriter& globals, ValueWriter& heap) {
  ++describer_calls;
  globals.Name("Counter").Clock(counter);
  globals.Name("Twice").Number(2 * counter);
  heap.Name("7").Boolean(true);
}

// Says each call back with the counter's change, and gives a merged run of
// clock steps a fact of its own.
int told_counter = 0, before_run = 0;
void TellCounter(const StepCall& call, StepTelling& telling) {
  // Logged as name/ticks/clock, such as tick/5/5.
  told.push_back(std::string(call.name) + "/" + std::to_string(call.ticks) + "/" + std::to_string(call.clock));
  // Keeps the value from before the run, because told_counter moves on to the first tick's value
  // below and the run's end still needs the older one.
  if (call.ticks == 1) before_run = told_counter;
  // A merged run shows call.clock and not counter: when a STEP ends the run, its assignment has
  // already changed counter.
  std::string change = call.ticks > 1 ? std::to_string(before_run) + " → " + std::to_string(call.clock)
                                      : std::to_string(told_counter) + " → " + std::to_string(counter);
  if (call.ticks > 1) telling.Facts().Name("Run").Number(call.ticks);
  // Other names get no sentence, which lets the console's own wait sentences through.
  if (call.name == "tick" || call.name == "Add" || call.name.ends_with(":="))
    telling.Say({call.Label(), ": Counter ", change}, {call.Label(), ": Counter ", change});
  if (call.ticks <= 1) told_counter = counter;
}

constexpr StepDescriber kCounterSteps{DescribeCounter, TellCounter};

// Listens while the test runs, and leaves nobody listening after it.
class StepsTest : public testing::Test {
 protected:
  // The counts are cleared before DescribeStepsWith, since that already describes and tells the
  // start step. describer_calls therefore stands at 1 when a test begins.
  void SetUp() override {
    AttachConsole(host);
    ListenToSteps(&listener);
    counter = 0;
    describer_calls = 0;
    told.clear();
    told_counter = 0;
    DescribeStepsWith(kCounterSteps, "start");
  }
  // The listener is a member of the fixture, so the global pointer to it must be gone before the
  // fixture is.
  void TearDown() override { ListenToSteps(nullptr); }

  ScriptedHost host;
  Listener listener;
};

}  // namespace

TEST(ValueWriter, WritesEveryFormOfValueCompactly) {
  // Each case writes one value into a fresh writer. The nested ones show that commas stand between
  // neighbours and not after an opening bracket or a colon.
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
         // Follows a closed inner record, so its comma depends on EndRecord noting a finished
         // value.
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
  // The clock grows from 1 character to 6, and After has to move along.
  writer.RewriteClock(-32768);
  EXPECT_EQ(writer.Written(), R"({"Tick":-32768,"After":1})");
  // Works only if the writer noted the new length: 3 must replace all six characters of -32768.
  writer.RewriteClock(3);
  EXPECT_EQ(writer.Written(), R"({"Tick":3,"After":1})");
}

// Does without the fixture, whose SetUp would install a listener.
TEST(Steps, NothingIsDescribedWhereNobodyListens) {
  ListenToSteps(nullptr);
  describer_calls = 0;
  told.clear();
  int evaluated = 0;
  auto value = [&evaluated] { return ++evaluated; };
  DescribeStepsWith(kCounterSteps, "start");
  MarkStep("x");
  MarkClockStep("tick", 1);
  // The assignment runs all the same, but the argument list stands behind the macro's listener
  // test, so value() is not called.
  STEP_AS(counter = 1, "counter :=", value(), StepText(std::to_string(value())));
  FlushSteps();
  EXPECT_FALSE(StepsRecorded());
  EXPECT_EQ(describer_calls, 0);
  EXPECT_TRUE(told.empty());
  // The label's values are not even computed.
  EXPECT_EQ(evaluated, 0);
  EXPECT_EQ(counter, 1);
}

TEST_F(StepsTest, AStepRunsItsCallAndCarriesItsLabelItsSentenceAndTheRecordsAfterIt) {
  STEP_AS(counter += 3, "Add", "Counter", 3);
  // The argument is evaluated after the call, so the label shows 6 and not 3.
  STEP_AS(counter = counter * 2, "counter :=", counter);
  ASSERT_EQ(listener.heard.size(), 3u);
  EXPECT_EQ(listener.heard[0].label, "start");
  EXPECT_EQ(listener.heard[0].globals, R"({"Counter":0,"Twice":0})");
  EXPECT_EQ(listener.heard[1].label, "Add(Counter, 3)");
  EXPECT_EQ(listener.heard[1].hungarian, "Add(Counter, 3): Counter 0 → 3");
  EXPECT_EQ(listener.heard[2].label, "counter := 6");
  EXPECT_EQ(listener.heard[2].english, "counter := 6: Counter 3 → 6");
  EXPECT_EQ(listener.heard[2].globals, R"({"Counter":6,"Twice":12})");
  EXPECT_EQ(listener.heard[2].heap, R"({"7":true})");
  EXPECT_EQ(listener.heard[2].ticks, 0);
}

TEST_F(StepsTest, EveryWaitIsAStepBeforeItsFrame) {
  host.Type("x\rab");
  host.Type("\r");
  // The test marks nothing itself: these steps must come from the console's waits.
  WaitKey();
  ReadTypedLine();
  Pause(250);
  std::vector<std::string> labels;
  for (const Heard& heard : listener.heard) labels.push_back(heard.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"start", "WaitKey()", "ReadTypedLine()", "Pause(250)"}));
  // The console's own waits are said where the program's teller says nothing of them.
  EXPECT_EQ(listener.heard[1].hungarian, "WaitKey(): a program egy billentyű leütésére vár.");
  EXPECT_EQ(listener.heard[3].english, "Pause(250): the program waits 250 ms.");
}

TEST_F(StepsTest, ALabelIsTheCallAsTheCourseWritesItWithItsValues) {
  // The MarkStep cases parse source text, where commas in quotes or inner parentheses must not
  // split an argument; the STEP_AS cases pass values. The fact Hidden stays out of the label, and
  // std::uint8_t{5} reads as the number 5, not as a character.
  struct Case {
    std::function<void()> mark;
    std::string label;
  } cases[] = {
      {[] { MarkStep("FreeCell(c)"); }, "FreeCell(c)"},
      {[] { MarkStep("WaitKey()"); }, "WaitKey()"},
      {[] { MarkStep("BeleIr(RedWindow, \"Kék, zöld\"_cp)"); }, "BeleIr(RedWindow, \"Kék, zöld\")"},
      {[] { MarkStep(R"x(BeleIr(GreenWindow, "\"idézet\" (Vd. K.)"_cp))x"); },
       R"x(BeleIr(GreenWindow, ""idézet" (Vd. K.)"))x"},
      {[] { MarkStep("Letrehoz(W, f(1, 2), 3)"); }, "Letrehoz(W, f(1, 2), 3)"},
      {[] { STEP_AS(counter = 1, "SetElement", "m", 3, std::int16_t{-33}, StepFact("Hidden", 1)); },
       "SetElement(m, 3, -33)"},
      {[] {
         // Needs a name of its own, since StepText keeps only a view, and a temporary would be
         // gone when the label is built.
         std::string text = "X: é"_cp;
         STEP_AS(counter = 1, "BeleIr", "RedWindow", StepText(text));
       },
       "BeleIr(RedWindow, \"X: é\")"},
      {[] { STEP_AS(counter = 1, "n :=", std::uint8_t{5}); }, "n := 5"},
  };
  for (const Case& c : cases) {
    // Drops the start step or the case before, leaving just the step under test.
    listener.heard.clear();
    c.mark();
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].label, c.label);
  }
}

struct Pair {
  int a, b;
};
void WritePair(ValueWriter& facts, const Pair& pair) {
  // A list carries no base, unlike an array, hence the plain [4,-5] expected below.
  facts.Name("Pair").BeginList();
  facts.Number(pair.a);
  facts.Number(pair.b);
  facts.EndList();
}

TEST_F(StepsTest, FactsGivenAtTheMarkComeFirstAndAStepWithoutFactsHasNone) {
  Pair pair{4, -5};
  std::string name = "Kéz"_cp;
  // Only Counter reaches the label; the three facts become one object in the order given here.
  STEP_AS(counter = 2, "Set", "Counter", StepFact("Count", 7), StepTextFact("Name", name), StepFacts<WritePair>(pair));
  STEP(counter = 3);
  ASSERT_EQ(listener.heard.size(), 3u);
  EXPECT_EQ(listener.heard[1].label, "Set(Counter)");
  EXPECT_EQ(listener.heard[1].facts, R"({"Count":7,"Name":"Kéz","Pair":[4,-5]})");
  // An empty text and not {}: FactsJson gives nothing for an object without members.
  EXPECT_EQ(listener.heard[2].facts, "");
  EXPECT_EQ(listener.heard[0].facts, "");
}

TEST(Steps, TheHungarianArticleFollowsTheNumberAsItIsRead) {
  // The first word read out decides: 1000 is "ezer" and takes "az", 10000 is "tízezer" and takes
  // "a". 1999 and 2000 stand on either side of a change, and 15 shows that a 1 followed by another
  // digit in its group does not count.
  const std::pair<std::int64_t, std::string_view> cases[] = {
      {0, "a"},    {1, "az"},    {2, "a"},     {5, "az"},   {10, "a"},    {15, "a"},       {50, "az"}, {100, "a"},
      {500, "az"}, {1000, "az"}, {1999, "az"}, {2000, "a"}, {10000, "a"}, {1000000, "az"}, {-1, "a"}};
  for (auto [number, article] : cases) EXPECT_EQ(HungarianArticle(number), article) << number;
  for (auto [word, article] : {std::pair<std::string_view, std::string_view>{"ALSó", "az"},
                               {"DIAG", "a"},
                               {"ötös", "az"},
                               {"Éva", "az"},
                               {"kék", "a"},
                               {"", "a"}})
    EXPECT_EQ(HungarianArticleOf(word), article) << word;
}

TEST_F(StepsTest, ClockStepsInARowBecomeOneShowingTheLastClock) {
  for (int tick = 1; tick <= 5; ++tick) {
    counter = tick;
    MarkClockStep("tick", tick);
  }
  EXPECT_EQ(listener.heard.size(), 1u);  // the run is told only when it ends
  // Ends the run, so this one mark gives the listener two steps: the run of 5, then its own.
  STEP(counter = 100);
  counter = 101;
  // A run of a single tick is told once, at that tick; the flush only passes it on.
  MarkClockStep("tick", 101);
  FlushSteps();
  // Finds no run waiting and must add nothing.
  FlushSteps();
  ASSERT_EQ(listener.heard.size(), 4u);
  EXPECT_EQ(listener.heard[1].label, "tick");
  EXPECT_EQ(listener.heard[1].ticks, 5);
  // Described once, at the run's first step: only the clock follows it on.
  EXPECT_EQ(listener.heard[1].globals, R"({"Counter":5,"Twice":2})");
  EXPECT_EQ(listener.heard[2].label, "counter = 100");
  EXPECT_EQ(listener.heard[3].ticks, 1);
  EXPECT_EQ(listener.heard[3].globals, R"({"Counter":101,"Twice":202})");
  // The start, the first tick of each of the two runs, and "counter = 100".
  EXPECT_EQ(describer_calls, 4);
  // Told at its first tick, and as the whole run at its end, with its own change
  // (0 → 5, not the first tick's 0 → 1) and its own fact.
  EXPECT_EQ(told, (std::vector<std::string>{"start/0/0", "tick/1/1", "tick/5/5", "counter = 100/0/0", "tick/1/101"}));
  EXPECT_EQ(listener.heard[1].hungarian, "tick: Counter 0 → 5");
  EXPECT_EQ(listener.heard[1].facts, R"({"Run":5})");
  EXPECT_EQ(listener.heard[3].hungarian, "tick: Counter 100 → 101");
}

TEST_F(StepsTest, ARunOfClockStepsIsToldBeforeTheProgramEnds) {
  MarkClockStep("tick", 1);
  MarkClockStep("tick", 2);
  // Nothing else in this test ends the run, so the second step can only come from here.
  FinishConsole();
  ASSERT_EQ(listener.heard.size(), 2u);
  EXPECT_EQ(listener.heard[1].ticks, 2);
}
