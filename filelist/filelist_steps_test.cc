// The steps of filelist's recorded run: the list window's record holds the
// sample's header, every listed line is a step, and each page's pause finds
// the window's cursor on the interior's last row, left empty.
#include "filelist_steps.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "codepage.h"
#include "recorded_run.h"

namespace {

std::string Root() { return std::getenv("TEST_DATA_ROOT"); }

// The recorded ListWindow is an index into the same step's WindowTable, so this gives the record
// as it stood at that step.
const JsonValue& ListRecord(const JsonValue& step) {
  return step["globals"]["WindowTable"].At(step["globals"]["ListWindow"].number);
}

// The sample's lines, split at its CR LF line ends.
std::vector<std::string> SampleLines() {
  std::ifstream file(Root() + "/filelist/samples/varosok.txt", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find("\r\n", at);
    // A last line without CR LF runs to the end of the bytes: in "a\r\nb" the second line ends at
    // 4, and at becomes 6, which ends the loop.
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace

TEST(FilelistSteps, TheListWindowHoldsTheHeaderAndEveryLineIsAStep) {
  RecordedRun run = RunRecordedScript(RECORDING_PROGRAM, "filelist", "varosok.keys");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.steps[0]["globals"].Names(),
            (std::vector<std::string>{"WindowTable", "StartScreen", "CreditWindow", "ListWindow", "LastKey"}));
  std::vector<std::string> lines = SampleLines();
  // Three header lines are indexed below and later taken off the unsigned size, so more than three
  // must exist.
  ASSERT_GT(lines.size(), 3u);
  std::vector<std::int64_t> header;
  // The numbers land in file order, so header[1] is Top and header[3] is Bottom. They are compared
  // unmasked, while the program keeps only their low bytes, so the sample must stay within 0 to
  // 255.
  for (std::size_t n = 0; n < 2; ++n) {
    std::istringstream numbers(lines[n]);
    for (std::int64_t value; numbers >> value;) header.push_back(value);
  }

  std::size_t k = 0;
  while (k < run.labels.size() && !run.labels[k].starts_with("Letrehoz(ListWindow")) ++k;
  ASSERT_LT(k, run.steps.size());
  const JsonValue& created = ListRecord(run.steps[k]);
  std::vector<std::int64_t> fields;
  for (const char* field : {"Left", "Top", "Right", "Bottom", "Background", "Foreground"})
    fields.push_back(created.Field(field).number);
  EXPECT_EQ(fields, header);
  EXPECT_EQ(created.Field("Title").text, GlyphsUtf8(lines[2]));
  EXPECT_EQ(run.labels[k + 1], "Kirajzol(ListWindow, CreditWindow)");
  EXPECT_TRUE(ListRecord(run.steps[k + 1]).Field("Active").boolean);

  std::size_t listed = 0, pauses = 0;
  // Top 3 and Bottom 10 leave rows 4 to 9, six in all, and a page of four lines; the prompt takes
  // a fifth row and the cursor is expected on the sixth.
  std::int64_t interior_rows = header[3] - header[1] - 1;
  for (std::size_t s = k; s < run.steps.size(); ++s) {
    const JsonValue& step = run.steps[s];
    if (step.Has("facts") && step["facts"].Has("LineCount")) {
      // The line as the course's call writes it, the count within its page and the page length.
      ASSERT_LT(3 + listed, lines.size());
      EXPECT_EQ(run.labels[s], "BeleIr(ListWindow, \"" + GlyphsUtf8(lines[3 + listed]) + "\")");
      std::int64_t page = header[3] - header[1] - 3;
      EXPECT_EQ(step["facts"]["PageLength"].number, page);
      // The count restarts after each pause: with a page of 4, listed 3 expects 4 and listed 4
      // expects 1 again.
      EXPECT_EQ(step["facts"]["LineCount"].number, static_cast<std::int64_t>(listed) % page + 1);
      ++listed;
    }
    // The run's last step is left out because the program's final wait is not a page pause.
    if (run.labels[s] == "WaitKey()" && s + 1 < run.steps.size()) {
      ++pauses;
      EXPECT_EQ(ListRecord(run.steps[s]).Field("CursorY").number, interior_rows) << "pause " << pauses;
      EXPECT_EQ(ListRecord(run.steps[s]).Field("CursorX").number, 1) << "pause " << pauses;
    }
  }
  std::size_t lines_listed = lines.size() - 3 - (lines.back().empty() ? 1 : 0);
  EXPECT_EQ(listed, lines_listed);
  // A full last page still pauses and a partial one does not: with pages of 4, both 8 and 10 lines
  // give 2 pauses.
  EXPECT_EQ(pauses, lines_listed / static_cast<std::size_t>(interior_rows - 2));
}
