#include "run_json.h"

#include <gtest/gtest.h>

#include <string>

#include "codepage.h"
#include "json_value.h"
#include "piped_host.h"

TEST(RunJson, AFramesRowsAreThePipedFramesLines) {
  ScreenBuffer screen;
  screen.fill({' ', 0x07});
  std::string text = "Kéz: \"\\\" ╔"_cp;
  for (std::size_t i = 0; i < text.size(); ++i) screen[80 + i] = {static_cast<std::uint8_t>(text[i]), 0x1E};
  screen[24 * 80 + 79] = {'x', 0x07};
  screen[3 * 80] = {0x01, 0x07};

  std::optional<JsonValue> frame = ParseJson(FrameJson(screen, 7, 2, true, false));
  ASSERT_TRUE(frame);
  std::string lines;
  for (const JsonValue& row : (*frame)["rows"].items) lines += row.text + "\n";
  lines += "\f\n";
  EXPECT_EQ(lines, FrameText(screen));
  EXPECT_EQ((*frame)["rows"].items.size(), 25u);
  EXPECT_EQ(FrameJson(screen, 7, 2, true, false).substr(FrameJson(screen, 7, 2, true, false).find("\"cursor\"")),
            R"("cursor":[7,2],"end":false})");
  std::string end = FrameJson(screen, 7, 2, false, true);
  EXPECT_EQ(end.substr(end.find("\"cursor\"")), R"("cursor":null,"end":true})");
  EXPECT_EQ(end.find(' ', end.find("]")), std::string::npos);  // compact: no blank outside the rows
}

TEST(RunJson, AStepNamesItsFrameAndMergedTicksOnlyWhenThereAreAny) {
  EXPECT_EQ(StepJson("FreeCell(c)", 3, 0, R"({"a":0})", "{}"),
            R"j({"label":"FreeCell(c)","frame":3,"globals":{"a":0},"heap":{}})j");
  EXPECT_EQ(StepJson("Tick", 0, 12, "{}", "{}"), R"({"label":"Tick","frame":0,"ticks":12,"globals":{},"heap":{}})");
}
