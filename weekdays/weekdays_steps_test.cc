// The steps of weekdays' recorded runs: the day read is Today, named by its
// entry of DayNames, and a line that names no day sets ReadFailed instead.
#include "weekdays_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorded_run.h"

namespace {

RecordedRun RunWith(const std::string& keys) {
  return RunRecordedScript(RECORDING_PROGRAM, "weekdays", keys);
}

}  // namespace

TEST(WeekdaysSteps, TheDayReadIsTodayOrTheReadFailed) {
  struct Case {
    std::string keys;
    std::string day;
    bool failed;
  } cases[] = {
      {"kedd.keys", "KEDD", false},
      // "Kedd " with its trailing blank names no day: Today keeps its zero, the error value.
      {"unknown.keys", "HIBA", true},
  };
  for (const Case& c : cases) {
    RecordedRun run = RunWith(c.keys);
    ASSERT_EQ(run.status, 0) << c.keys;
    EXPECT_EQ(run.labels, (std::vector<std::string>{"SetUpConsole()", "ReadTypedLine()", "ReadDay(Today)", "WaitKey()"}))
        << c.keys;
    const JsonValue& start = run.steps[0]["globals"];
    EXPECT_EQ(start.Names(), (std::vector<std::string>{"DayNames", "Today", "ReadFailed"}));
    EXPECT_EQ(start["Today"].number, 0);
    EXPECT_FALSE(start["ReadFailed"].boolean);
    const JsonValue& read = run.StepLabelled("ReadDay(Today)")["globals"];
    EXPECT_EQ(read["DayNames"].At(read["Today"].number).text, c.day) << c.keys;
    EXPECT_EQ(read["ReadFailed"].boolean, c.failed) << c.keys;
    EXPECT_EQ(read["DayNames"]["items"].items.size(), 8u);
  }
}
