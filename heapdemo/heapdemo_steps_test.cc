// The steps of heapdemo's recorded run: after each operation the chain from
// FreeHead and the five variables stand as the demonstration's table says.
#include "heapdemo_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "piped_host.h"
#include "recorded_run.h"

namespace {

// The chain from FreeHead through the cells' Next links, as PrintFreeList writes it.
std::string Chain(const JsonValue& step) {
  const JsonValue& globals = step["globals"];
  std::string chain;
  // Ten passes at most, so a recorded chain that loops ends in a mismatch instead of hanging the
  // test.
  int guard = 0;
  for (std::int64_t n = globals["FreeHead"].number; n != 0 && ++guard <= 10;
       n = globals["Cells"].At(n).Field("Next").number)
    chain += std::to_string(n) + ":";
  return chain + "SEHOVA";
}

std::string Held(const JsonValue& step) {
  std::string held;
  // Variables at 0 hold no cell and are left out; the fixed order of names makes the text
  // comparable with the expected one.
  for (const char* name : {"a", "b", "c", "d", "e"})
    if (std::int64_t cell = step["globals"][name].number; cell != 0)
      held += std::string(held.empty() ? "" : ", ") + name + " = " + std::to_string(cell);
  return held.empty() ? "none" : held;
}

RecordedRun FourKeys() {
  return RunRecordedScript(RECORDING_PROGRAM, "heapdemo", "four_keys.keys");
}

}  // namespace

TEST(HeapdemoSteps, EveryOperationAndWaitIsAStepInTheOrderOfTheProgram) {
  RecordedRun run = FourKeys();
  // Stops here if the program itself failed, since its steps would then say little about the
  // chain.
  ASSERT_EQ(run.status, 0);
  std::vector<std::string> expected = {
      "InitFreeList()", "AllocateCell(a)", "AllocateCell(b)", "AllocateCell(c)", "WaitKey()",
      "FreeCell(c)",    "FreeCell(b)",     "WaitKey()",       "AllocateCell(d)", "AllocateCell(e)",
      "WaitKey()",      "FreeCell(a)",     "FreeCell(e)",     "FreeCell(d)",     "WaitKey()"};
  EXPECT_EQ(run.labels, expected);
  // A step at a wait belongs to that wait's frame; one after an operation to the next frame.
  std::vector<std::int64_t> frames;
  for (const JsonValue& step : run.steps) frames.push_back(step["frame"].number);
  // The four waits close frames 0 to 3: five steps up to the first wait, three to the second,
  // three to the third and four to the last.
  EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3}));
  // One more than the frames the steps name: no step belongs to the fifth.
  EXPECT_EQ(run.recording.frames.size(), 5u);
}

TEST(HeapdemoSteps, ChainsAndHeldCellsAfterEachScreenAreTheDemonstrationsTable) {
  RecordedRun run = FourKeys();
  ASSERT_EQ(run.steps.size(), 15u);
  // The expected chains follow from taking at the front and appending at the end. Freeing c and
  // then b appends 3 and 2; d and e take 4 and 5 from the front; freeing a, e and d appends 1, 5
  // and 4.
  struct Case {
    std::string label;
    // The step index handed to StepLabelled with the label. WaitKey() occurs four times, so its
    // case gives 14, the index of the last of the fifteen steps.
    std::size_t from;
    std::string held, chain;
  } cases[] = {
      {"InitFreeList()", 0, "none", "1:2:3:4:5:6:7:8:9:10:SEHOVA"},
      {"AllocateCell(c)", 0, "a = 1, b = 2, c = 3", "4:5:6:7:8:9:10:SEHOVA"},
      {"FreeCell(c)", 0, "a = 1, b = 2", "4:5:6:7:8:9:10:3:SEHOVA"},
      {"FreeCell(b)", 0, "a = 1", "4:5:6:7:8:9:10:3:2:SEHOVA"},
      {"AllocateCell(e)", 0, "a = 1, d = 4, e = 5", "6:7:8:9:10:3:2:SEHOVA"},
      {"FreeCell(d)", 0, "none", "6:7:8:9:10:3:2:1:5:4:SEHOVA"},
      {"WaitKey()", 14, "none", "6:7:8:9:10:3:2:1:5:4:SEHOVA"},
  };
  for (const Case& c : cases) {
    const JsonValue& step = run.StepLabelled(c.label, c.from);
    EXPECT_EQ(Held(step), c.held) << c.label;
    EXPECT_EQ(Chain(step), c.chain) << c.label;
  }
}

TEST(HeapdemoSteps, CellsKeepTheirNumbersAndFieldsInTheRecordsOrder) {
  RecordedRun run = FourKeys();
  ASSERT_FALSE(run.steps.empty());
  // Step 0 is InitFreeList(), so the table is seen with its links as first chained and no cell
  // taken.
  const JsonValue& globals = run.steps[0]["globals"];
  // The order is the one in which DescribeHeapdemo writes the names, so a global added or moved
  // there changes this list too.
  EXPECT_EQ(globals.Names(), (std::vector<std::string>{"Cells", "FreeHead", "a", "b", "c", "d", "e"}));
  const JsonValue& cells = globals["Cells"];
  EXPECT_EQ(cells["base"].number, 1);
  ASSERT_EQ(cells["items"].items.size(), 10u);
  // With base 1, At(10) is the last cell, and its Next is the 0 that ends the fresh chain.
  const JsonValue& cell = cells.At(10);
  EXPECT_EQ(cell["type"].text, "Cell");
  EXPECT_EQ(cell["fields"].Names(), (std::vector<std::string>{"Payload", "Next"}));
  EXPECT_EQ(cell.Field("Payload")["items"].items.size(), 9u);
  EXPECT_EQ(cell.Field("Next").number, 0);
  EXPECT_EQ(run.steps[0]["heap"].kind, JsonValue::Kind::kObject);
  // DescribeHeapdemo leaves its second writer unused, so the heap is an object without members.
  EXPECT_TRUE(run.steps[0]["heap"].members.empty());
}

TEST(HeapdemoSteps, EachStepCarriesTheChainFromFreeHeadAndTheCellsHeldAsTheProgramHasThem) {
  RecordedRun run = FourKeys();
  ASSERT_EQ(run.steps.size(), 15u);
  for (const JsonValue& step : run.steps) {
    SCOPED_TRACE(step["label"].text);
    const JsonValue& facts = step["facts"];
    std::string chain;
    // The facts come from ChainText inside the program, while Chain follows the links in the
    // recorded globals; comparing the two checks one walk against the other.
    for (const JsonValue& cell : facts["FreeChain"].items) chain += std::to_string(cell.number) + ":";
    EXPECT_EQ(chain + "SEHOVA", Chain(step));
    EXPECT_EQ(facts["FreeChainText"].text, Chain(step));
    std::string held;
    // Held has entries just for variables that are not 0, so joining its members must give the
    // same text as Held(step).
    for (const auto& [name, cell] : facts["Held"].members)
      held += std::string(held.empty() ? "" : ", ") + name + " = " + std::to_string(cell.number);
    EXPECT_EQ(held.empty() ? "none" : held, Held(step));
  }
  // The chain the screen prints at the end is the last step's.
  std::string screen = FrameText(run.recording.frames.back().screen);
  // The search needs the chain unbroken in one row; its 27 characters fit into the 80 columns.
  EXPECT_NE(screen.find(run.steps.back()["facts"]["FreeChainText"].text), std::string::npos);
}

TEST(HeapdemoSteps, AFreedCellIsSaidToGoToTheEndOfTheChainAfterTheCellThatWasLast) {
  RecordedRun run = FourKeys();
  // The cell named in brackets is the one that was last before the step. When e is freed the chain
  // runs 6 to 10, then 3, 2, 1, so the link that changes is cell 1's.
  const std::pair<std::string, std::string> cases[] = {
      {"FreeCell(c)", "FreeCell(c): cell 3 goes to the end of the free chain (cell 10's Next 0 → 3), c 3 → 0."},
      {"FreeCell(e)", "FreeCell(e): cell 5 goes to the end of the free chain (cell 1's Next 0 → 5), e 5 → 0."},
      {"AllocateCell(d)", "AllocateCell(d): d takes the chain's first cell, cell 4; FreeHead 4 → 5."},
  };
  for (const auto& [label, english] : cases) EXPECT_EQ(run.StepLabelled(label)["say"]["en"].text, english);
  // Covers both forms of the Hungarian article: "az" before 1 and "a" before 2.
  EXPECT_EQ(run.StepLabelled("FreeCell(a)")["say"]["hu"].text,
            "FreeCell(a): az 1. cella a szabad lánc végére kerül (a 2. cella Next-je 0 → 1), a 1 → 0.");
}
