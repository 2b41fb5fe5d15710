// The steps of windemo's recorded run: the window records go through the
// states of the window unit (created, shown, covered) as the demonstration
// drives them, and what the screens show agrees with the records.
#include "windemo_steps.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "piped_host.h"
#include "recorded_run.h"
#include "text_io.h"

namespace {

// The script's five keys answer the five waits of RunWindowDemo. Each test makes its own run.
RecordedRun FiveKeys() {
  return RunRecordedScript(RECORDING_PROGRAM, "windemo", "five_keys.keys");
}

const JsonValue& Window(const JsonValue& step, const std::string& name) {
  // The global under a window's name holds its index in WindowTable, not the record, so the lookup
  // takes two steps.
  return step["globals"]["WindowTable"].At(step["globals"][name].number);
}

std::vector<std::string> ImageRows(const JsonValue& window) {
  std::vector<std::string> rows;
  for (const JsonValue& row : window.Field("Image").Field("rows").items) rows.push_back(row.text);
  return rows;
}

std::vector<std::string> FrameRows(const RecordedRun& run, std::int64_t frame) {
  std::istringstream text(FrameText(run.recording.frames[static_cast<std::size_t>(frame)].screen));
  std::vector<std::string> rows;
  // Stops at 25 rows, so text after the last screen row is ignored.
  for (std::string row; rows.size() < 25 && std::getline(text, row);) rows.push_back(row);
  return rows;
}

// The attribute of every cell of a window's Image, row by row, from its runs.
std::vector<std::vector<std::int64_t>> ImageAttributes(const JsonValue& window) {
  std::vector<std::vector<std::int64_t>> rows;
  for (const JsonValue& runs : window.Field("Image").Field("attrs").items) {
    std::vector<std::int64_t>& row = rows.emplace_back();
    // Each row is a flat list of attribute and length pairs: 7, 80 stands for eighty cells of
    // attribute 7.
    for (std::size_t i = 0; i + 1 < runs.items.size(); i += 2)
      row.insert(row.end(), static_cast<std::size_t>(runs.items[i + 1].number), runs.items[i].number);
  }
  return rows;
}

std::vector<std::vector<std::int64_t>> FrameAttributes(const RecordedRun& run, std::int64_t frame) {
  const ScreenBuffer& screen = run.recording.frames[static_cast<std::size_t>(frame)].screen;
  // CellAt counts columns and rows from 1, the vector from 0.
  std::vector<std::vector<std::int64_t>> rows(kScreenRows);
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x) rows[static_cast<std::size_t>(y - 1)].push_back(CellAt(screen, x, y).attribute);
  return rows;
}

std::int64_t Glyphs(const std::string& utf8) {
  std::int64_t glyphs = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "Kékes ablak" has 12 bytes
  // but 11 glyphs.
  for (char byte : utf8) glyphs += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return glyphs;
}

// The name a label gives as the first argument of its call.
std::string FirstArgument(const std::string& label) {
  // The argument ends at the first comma or closing bracket, so this serves calls with one
  // argument as well: "Torol(RedWindow)" gives "RedWindow".
  std::size_t open = label.find('('), end = label.find_first_of(",)", open);
  return label.substr(open + 1, end - open - 1);
}

std::string SecondArgument(const std::string& label) {
  std::size_t comma = label.find(", ");
  // Needs a label with ", " in it, and suits plain names only, since a quoted text could hold a
  // comma of its own.
  return label.substr(comma + 2, label.find_first_of(",)", comma + 2) - comma - 2);
}

}  // namespace

TEST(WindemoSteps, TheThreeWindowsAreCreatedAsTheDemonstrationGivesThem) {
  RecordedRun run = FiveKeys();
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.steps[0]["globals"].Names(),
            (std::vector<std::string>{"WindowTable", "StartScreen", "CreditWindow", "RedWindow", "BlueWindow",
                                      "GreenWindow", "LastKey", "NumberText"}));
  struct Case {
    std::string name;
    std::int64_t entry, left, top, right, bottom, background, foreground;
    std::string title;
  } cases[] = {
      {"RedWindow", 2, 3, 3, 78, 9, 4, 15, "Fontos ablak"},
      {"BlueWindow", 3, 5, 11, 60, 19, 1, 14, "Kékes ablak"},
      {"GreenWindow", 4, 8, 13, 70, 23, 2, 5, "Zöld a fü"},
  };
  for (const Case& c : cases) {
    // The comma in the prefix makes the whole first argument match. If no label fits, k ends at
    // the label count and the assertion below stops the test before steps is indexed.
    std::size_t k = 0;
    while (k < run.labels.size() && !run.labels[k].starts_with("Letrehoz(" + c.name + ",")) ++k;
    ASSERT_LT(k, run.steps.size()) << c.name;
    const JsonValue& step = run.steps[k];
    EXPECT_EQ(step["globals"][c.name].number, c.entry);
    const JsonValue& window = Window(step, c.name);
    std::vector<std::int64_t> fields;
    for (const char* field : {"Left", "Top", "Right", "Bottom", "Background", "Foreground", "CursorX", "CursorY"})
      fields.push_back(window.Field(field).number);
    EXPECT_EQ(fields, (std::vector<std::int64_t>{c.left, c.top, c.right, c.bottom, c.background, c.foreground, 1, 1}))
        << c.name;
    EXPECT_EQ(window.Field("Title").text, c.title);
    // A window that has only been created is not active yet.
    EXPECT_FALSE(window.Field("Active").boolean);
    // The title centred in the top frame row, between Left + 1 and Right: the
    // row's text (the frame is blank) ends with it.
    std::string top_row = ImageRows(window)[static_cast<std::size_t>(c.top - 1)];
    std::int64_t n = Glyphs(c.title);
    EXPECT_TRUE(top_row.ends_with(c.title)) << c.name;
    // For RedWindow the title has 12 glyphs, so the row is 3 + (78 - 3 - 12) / 2 + 12 = 3 + 31 +
    // 12 = 46 glyphs long; the division rounds down.
    EXPECT_EQ(Glyphs(top_row), c.left + (c.right - c.left - n) / 2 + n) << c.name;
  }
}

TEST(WindemoSteps, ShowingAWindowActivatesItAndGivesTheSaveRecordTheScreenAsItWas) {
  RecordedRun run = FiveKeys();
  // The saved image can be checked only against a recorded frame, and frames are tied to key
  // waits. The loop therefore remembers the last wait's frame and whether a step since then may
  // have changed the screen.
  std::int64_t wait_frame = -1;
  bool screen_unchanged_since_wait = false;
  int compared = 0;
  for (std::size_t k = 0; k < run.steps.size(); ++k) {
    const std::string& label = run.labels[k];
    if (label == "WaitKey()") {
      wait_frame = run.steps[k]["frame"].number;
      screen_unchanged_since_wait = true;
      // Skips the reset at the end of the loop, which would clear the flag just set.
      continue;
    }
    if (label.starts_with("Kirajzol(")) {
      const JsonValue& shown = Window(run.steps[k], FirstArgument(label));
      const JsonValue& save = Window(run.steps[k], SecondArgument(label));
      EXPECT_TRUE(shown.Field("Active").boolean) << label;
      EXPECT_FALSE(save.Field("Active").boolean) << label;
      // Only here is the screen before this Kirajzol known to equal the waited frame; characters
      // and attributes are then both compared.
      if (screen_unchanged_since_wait && wait_frame >= 0) {
        EXPECT_EQ(ImageRows(save), FrameRows(run, wait_frame)) << label;
        EXPECT_EQ(ImageAttributes(save), FrameAttributes(run, wait_frame)) << label;
        ++compared;
      }
    }
    if (label.starts_with("Levesz(")) {
      // The reverse of Kirajzol: the first window loses its active state and the second gains it.
      EXPECT_FALSE(Window(run.steps[k], FirstArgument(label)).Field("Active").boolean) << label;
      EXPECT_TRUE(Window(run.steps[k], SecondArgument(label)).Field("Active").boolean) << label;
    }
    if (label.starts_with("Torol(")) {
      const JsonValue& cleared = Window(run.steps[k], FirstArgument(label));
      EXPECT_EQ(cleared.Field("CursorX").number, 1);
      EXPECT_EQ(cleared.Field("CursorY").number, 1);
    }
    if (label.starts_with("BeleIr(")) {
      // Each BeleIr ends its line, so the cursor is back in column 1.
      EXPECT_EQ(Window(run.steps[k], FirstArgument(label)).Field("CursorX").number, 1) << label;
    }
    // Letrehoz leaves the screen alone, so the flag outlives it: RedWindow is created between the
    // first wait and its first showing.
    if (!label.starts_with("Letrehoz(")) screen_unchanged_since_wait = false;
  }
  // Guards against the comparison being skipped unnoticed. The fifth wait is the last step, so no
  // window is shown after it.
  EXPECT_EQ(compared, 4);  // the first show after each of the first four waits
}

TEST(WindemoSteps, TheLastScreenShowsTheGreenWindowsRecordedCursor) {
  RecordedRun run = FiveKeys();
  const JsonValue& last = run.steps.back();
  ASSERT_EQ(run.labels.back(), "WaitKey()");
  const JsonValue& green = Window(last, "GreenWindow");
  std::vector<std::string> rows = FrameRows(run, last["frame"].number);
  auto shown = [&](const std::string& text) {
    for (const std::string& row : rows)
      if (row.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(shown("X: " + IntegerText(green.Field("CursorX").number, 4)));
  EXPECT_TRUE(shown("Y: " + IntegerText(green.Field("CursorY").number, 4) + " Nyomj"));
  // NumberText is used for X first and then for Y, so at the end it holds the row.
  EXPECT_EQ(last["globals"]["NumberText"].text, IntegerText(green.Field("CursorY").number, 4));
  EXPECT_TRUE(Window(last, "RedWindow").Field("Active").boolean);
}

TEST(WindemoSteps, EveryWindowStepNamesItsWindowsAsTheProgramDoesWithTheValuesOfTheCall) {
  RecordedRun run = FiveKeys();
  ASSERT_FALSE(run.steps.empty());
  const JsonValue& names = run.steps[0]["facts"]["Names"];
  ASSERT_EQ(names["Colors"].items.size(), 16u);
  EXPECT_EQ(names["Colors"].items[4].text, "Red");
  EXPECT_EQ(names["Colors"].items[15].text, "White");
  const std::vector<JsonValue>& windows = names["Windows"].items;
  ASSERT_EQ(windows.size(), 12u);
  // Each global is an index into the list of names, which has to give back that global's own name.
  for (const char* name : {"StartScreen", "CreditWindow", "RedWindow", "BlueWindow", "GreenWindow"})
    EXPECT_EQ(windows[static_cast<std::size_t>(run.steps[0]["globals"][name].number)].text, name);
  EXPECT_EQ(windows[11].kind, JsonValue::Kind::kNull);
  for (std::size_t k = 0; k < run.steps.size(); ++k) {
    const std::string& label = run.labels[k];
    if (label == "WaitKey()" || label == "SetUpConsole()") continue;
    SCOPED_TRACE(label);
    // The sentence names the window by the program's name for it.
    std::string window = FirstArgument(label);
    // The sentence opens with the label, which already contains the window's name. Searching from
    // label.size() on makes sure the name occurs in the telling itself.
    EXPECT_NE(run.steps[k]["say"]["hu"].text.find(window, label.size()), std::string::npos);
    EXPECT_NE(run.steps[k]["say"]["en"].text.find(window, label.size()), std::string::npos);
    if (label.starts_with("Letrehoz(")) {
      const JsonValue& made = Window(run.steps[k], window);
      // Letrehoz takes the background before the foreground, so RedWindow's label has to contain
      // "Red, White".
      std::string colours = names["Colors"].items[static_cast<std::size_t>(made.Field("Background").number)].text + ", " +
                            names["Colors"].items[static_cast<std::size_t>(made.Field("Foreground").number)].text;
      EXPECT_NE(label.find(colours), std::string::npos);
    }
  }
  // The run ends with the X line, the Y line and WaitKey(), so the X line is third from the end.
  // The label shows the text's value, with the number padded to four positions.
  EXPECT_EQ(run.labels[run.labels.size() - 3], "BeleIr(RedWindow, \"X:    1\")");
}
