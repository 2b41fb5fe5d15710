// The steps of weekdays' recorded runs: the day read is Today, named by its
// entry of DayNames, and a line that names no day sets ReadFailed instead.
#include "weekdays_steps.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "piped_host.h"

#include "recorded_run.h"

namespace {

// Plays a stored key script, chosen by its file name.
RecordedRun RunWith(const std::string& keys) {
  return RunRecordedScript(RECORDING_PROGRAM, "weekdays", keys);
}

// A run of the program with the line typed, then a key.
RecordedRun Typed(const std::string& line) {
  // The process id separates test processes running at once; calls within one process reuse the
  // path, as each removes its file after the run.
  std::filesystem::path keys =
      std::filesystem::temp_directory_path() / ("weekdays_steps_" + std::to_string(getpid()) + ".keys");
  // The first newline ends the typed line and the second is the key that the final WaitKey takes.
  // The stream closes with the statement, so the keys are on disk before the program starts.
  std::ofstream(keys, std::ios::binary) << line << "\n\n";
  RecordedRun run = RunRecorded(RECORDING_PROGRAM, keys.string(), std::getenv("TEST_DATA_ROOT"));
  std::filesystem::remove(keys);
  return run;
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
    // ReadTypedLine() comes before ReadDay(Today) because the wait for the line happens inside
    // ReadDay, whose own step is recorded once the call is done.
    EXPECT_EQ(run.labels, (std::vector<std::string>{"SetUpConsole()", "ReadTypedLine()", "ReadDay(Today)", "WaitKey()"}))
        << c.keys;
    const JsonValue& start = run.steps[0]["globals"];
    EXPECT_EQ(start.Names(), (std::vector<std::string>{"DayNames", "Today", "ReadFailed"}));
    // At the first step Today still has its initial zero.
    EXPECT_EQ(start["Today"].number, 0);
    EXPECT_FALSE(start["ReadFailed"].boolean);
    const JsonValue& read = run.StepLabelled("ReadDay(Today)")["globals"];
    // Today is used as an index, so an unmatched line leads to entry 0, "HIBA".
    EXPECT_EQ(read["DayNames"].At(read["Today"].number).text, c.day) << c.keys;
    EXPECT_EQ(read["ReadFailed"].boolean, c.failed) << c.keys;
    // Seven days and the error name at index 0.
    EXPECT_EQ(read["DayNames"]["items"].items.size(), 8u);
  }
}

// The "hiba" case types the name of entry 0, which the search passes over because it starts at 1,
// so it counts as a failed read.
TEST(WeekdaysSteps, ReadDayTellsItsSearchThroughDayNamesAndTheDaysBeforeAndAfterAsTheScreenDoes) {
  struct Case {
    std::string typed;
    std::int64_t found;  // 0: none
    std::string before, after;
  } cases[] = {
      {"hetfo", 1, "VASARNAP", "KEDD"},
      {"SZERDA", 3, "KEDD", "CSUTORTOK"},
      {"vasarnap", 7, "SZOMBAT", "HETFO"},
      {"hiba", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    RecordedRun run = Typed(c.typed);
    ASSERT_EQ(run.status, 0);
    const JsonValue& step = run.StepLabelled("ReadDay(Today)");
    const JsonValue& facts = step["facts"];
    std::string upper = c.typed;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The fact holds the line after upper-casing, as it was compared, not as it was typed.
    EXPECT_EQ(facts["Typed"].text, upper);
    // The days compared in order, up to the one named or all seven.
    const std::vector<JsonValue>& search = facts["Search"].items;
    // The search stops at the match: "SZERDA" takes 3 comparisons, "vasarnap" all 7, and so does a
    // line that names no day.
    ASSERT_EQ(search.size(), static_cast<std::size_t>(c.found ? c.found : 7));
    for (std::size_t k = 0; k < search.size(); ++k) {
      EXPECT_EQ(search[k]["day"].number, static_cast<std::int64_t>(k + 1));
      EXPECT_EQ(search[k]["name"].text, step["globals"]["DayNames"].At(static_cast<std::int64_t>(k + 1)).text);
      // A match can appear only in the last entry, and in none when nothing was found.
      EXPECT_EQ(search[k]["match"].boolean, c.found != 0 && k + 1 == search.size());
    }
    // The last frame is the screen at the closing key wait, when both neighbour lines have been
    // written.
    std::string screen = FrameText(run.recording.frames.back().screen);
    if (c.found == 0) {
      EXPECT_EQ(facts["Found"].kind, JsonValue::Kind::kNull);
      EXPECT_FALSE(facts.Has("Before"));
      // Without a day there are no neighbours to compare, and the program writes its error line in
      // their place.
      continue;
    }
    EXPECT_EQ(facts["Found"].number, c.found);
    EXPECT_EQ(step["globals"]["Today"].number, c.found);
    EXPECT_EQ(facts["Before"]["name"].text, c.before);
    EXPECT_EQ(facts["After"]["name"].text, c.after);
    // The same days the program writes out.
    EXPECT_NE(screen.find("Tegnap " + c.before + " volt."), std::string::npos) << screen;
    EXPECT_NE(screen.find("Holnap " + c.after + " lesz."), std::string::npos) << screen;
    EXPECT_NE(step["say"]["en"].text.find("The day before is " + c.before + ", the day after " + c.after),
              std::string::npos);
  }
}

TEST(WeekdaysSteps, TheFirstStepNamesTheDaysAsDayNamesHoldsThem) {
  RecordedRun run = RunWith("kedd.keys");
  ASSERT_FALSE(run.steps.empty());
  const std::vector<JsonValue>& days = run.steps[0]["facts"]["Names"]["Days"].items;
  const std::vector<JsonValue>& names = run.steps[0]["globals"]["DayNames"]["items"].items;
  ASSERT_EQ(days.size(), names.size());
  // The facts and the globals list the same names separately, so they are compared entry by entry,
  // the error name included.
  for (std::size_t k = 0; k < days.size(); ++k) EXPECT_EQ(days[k].text, names[k].text);
}
