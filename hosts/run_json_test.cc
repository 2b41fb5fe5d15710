/*
 * Compares the JSON of frames and steps with what it must hold, partly by parsing it and partly
 * byte by byte. Parsed rows are checked against FrameText, which ties the run document to the
 * piped frames, while exact strings pin the order and spacing of the fields.
 */
#include "run_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepage.h"
#include "json_value.h"
#include "piped_host.h"

TEST(RunJson, AFramesRowsAreThePipedFramesLines) {
  ScreenBuffer screen;
  screen.fill({' ', 0x07});
  // The quote and the backslash need escaping in JSON, and the box character needs translating
  // from the code page.
  std::string text = "Kéz: \"\\\" ╔"_cp;
  for (std::size_t i = 0; i < text.size(); ++i) screen[80 + i] = {static_cast<std::uint8_t>(text[i]), 0x1E};
  screen[24 * 80 + 79] = {'x', 0x07};
  screen[3 * 80] = {0x01, 0x07};

  std::optional<JsonValue> frame = ParseJson(FrameJson(screen, 7, 2, true, false));
  ASSERT_TRUE(frame);
  std::string lines;
  for (const JsonValue& row : (*frame)["rows"].items) lines += row.text + "\n";
  // FrameText closes a frame with a form feed line, which the rows do not have.
  lines += "\f\n";
  EXPECT_EQ(lines, FrameText(screen));
  EXPECT_EQ((*frame)["rows"].items.size(), 25u);
  EXPECT_EQ(FrameJson(screen, 7, 2, true, false).substr(FrameJson(screen, 7, 2, true, false).find("\"cursor\"")),
            R"("cursor":[7,2],"end":false})");
  std::string end = FrameJson(screen, 7, 2, false, true);
  EXPECT_EQ(end.substr(end.find("\"cursor\"")), R"("cursor":null,"end":true})");
  // The first "]" closes the rows, since no cell here holds that character.
  EXPECT_EQ(end.find(' ', end.find("]")), std::string::npos);  // compact: no blank outside the rows
}

TEST(RunJson, AFramesAttributesAreRunsOfEightyCellsARow) {
  ScreenBuffer screen;
  screen.fill({' ', 0x07});
  // Columns count from 1, so 3 to 78 are 76 cells with two plain ones on either side: runs 7×2,
  // 0x4F×76, 7×2, together 80.
  for (int x = 3; x <= 78; ++x) screen[80 * 2 + static_cast<std::size_t>(x - 1)] = {'#', 0x4F};
  screen[80 * 24 + 79] = {'x', 0x8E};
  std::optional<JsonValue> frame = ParseJson(FrameJson(screen, 1, 1, true, false));
  ASSERT_TRUE(frame);
  const JsonValue& attrs = (*frame)["attrs"];
  ASSERT_EQ(attrs.items.size(), 25u);
  auto runs = [&](std::size_t row) {
    std::vector<std::int64_t> numbers;
    for (const JsonValue& n : attrs.items[row].items) numbers.push_back(n.number);
    return numbers;
  };
  EXPECT_EQ(runs(0), (std::vector<std::int64_t>{7, 80}));
  EXPECT_EQ(runs(2), (std::vector<std::int64_t>{7, 2, 0x4F, 76, 7, 2}));
  EXPECT_EQ(runs(24), (std::vector<std::int64_t>{7, 79, 0x8E, 1}));
  // Right after the rows, as both hosts write it.
  std::string json = FrameJson(screen, 1, 1, true, false);
  EXPECT_NE(json.find("],\"attrs\":[[7,80],"), std::string::npos);
}

TEST(RunJson, AStepNamesItsFrameSaysWhatItDidAndHasMergedTicksAndFactsOnlyWhenThereAreAny) {
  // The zero is the tick count and the last string the facts; both fields must be missing from the
  // result, while the empty heap stays as {}.
  StepRecord step{"FreeCell(c)", "FreeCell(c): „3”", "FreeCell(c): \"3\"", 0, R"({"a":0})", "{}", ""};
  EXPECT_EQ(StepJson(step, 3),
            R"j({"label":"FreeCell(c)","say":{"hu":"FreeCell(c): „3”","en":"FreeCell(c): \"3\""},"frame":3,"globals":{"a":0},"heap":{}})j");
  // With 12 ticks and some facts, "ticks" comes right after "frame" and "facts" comes last.
  StepRecord tick{"Tick", "h", "e", 12, "{}", "{}", R"({"Tick":{"from":1,"to":2}})"};
  EXPECT_EQ(StepJson(tick, 0),
            R"({"label":"Tick","say":{"hu":"h","en":"e"},"frame":0,"ticks":12,"globals":{},"heap":{},"facts":{"Tick":{"from":1,"to":2}}})");
}
