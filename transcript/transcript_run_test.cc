// Runs the transcript tool on every program's recorded runs and reads its
// pages and pictures back as a viewer would.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string_view>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json_value.h"
#include "program_list.h"

namespace fs = std::filesystem;

namespace {

// A recorded run, as its program's folder declares it and the build lists it
// in recorded_runs.tsv.
struct RecordedRun {
  // The members stand in the column order of the list, because ReadRecordedRuns fills them by
  // position.
  std::string name;
  std::string program;
  // Like frames and workdir, this path is joined to SourceRoot before use.
  fs::path keys;
  fs::path frames;  // the piped frames the same keys give
  // The exit status the program itself must end with, which the tool is expected to pass on.
  int status;
  fs::path workdir;  // where the run takes place
};

// Splits each line at its tabs. A list that cannot be opened gives no runs rather than an error
// here; AreDeclaredForEveryProgram then fails for each program.
std::vector<RecordedRun> ReadRecordedRuns() {
  std::vector<RecordedRun> runs;
  std::ifstream file(RECORDED_RUNS_FILE);
  for (std::string line; std::getline(file, line);) {
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
      std::size_t tab = line.find('\t', start);
      // For the last field tab is npos, so the length is a huge number that substr cuts to the end
      // of the line. With "a<tab>b" the first round takes "a" and moves start to 2, the second
      // takes "b" and leaves the loop.
      fields.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    // A blank line splits into one empty field and is passed over here; columns after the sixth
    // are ignored.
    if (fields.size() < 6) continue;
    // stoi throws on a status that is no number. As the list is read during static initialization,
    // that ends the test binary before a test runs.
    runs.push_back({fields[0], fields[1], fields[2], fields[3], std::stoi(fields[4]), fields[5]});
  }
  return runs;
}

// Filled once before the tests start and shared by them unchanged, so references into it stay
// valid for the whole process.
const std::vector<RecordedRun> kRuns = ReadRecordedRuns();

// The run of that name; the tests that pick one fail at once on a name no folder declares.
const RecordedRun& RunNamed(std::string_view name) {
  // The first of several runs with the same name is the one found.
  for (const RecordedRun& run : kRuns)
    if (run.name == name) return run;
  throw std::out_of_range("no recorded run " + std::string(name) + " in " RECORDED_RUNS_FILE);
}

// TEST_DATA_ROOT should be an absolute path: RunTool changes folder before the shell opens the
// keys, so a relative path would be looked up from the run's workdir.
fs::path SourceRoot() { return fs::path(std::getenv("TEST_DATA_ROOT")); }

// A file that is missing or cannot be read gives an empty string, so a comparison with expected
// content is what reveals it.
std::string Slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Single quotes keep the shell from interpreting spaces and special characters; the path must hold
// no single quote itself.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The process id keeps test processes that run at the same time out of each other's folders.
fs::path ScratchRoot() { return fs::path(testing::TempDir()) / ("transcript_test_" + std::to_string(getpid())); }

// Removes this process's scratch folders once its tests are done.
class ScratchCleanup : public testing::Environment {
 public:
  void TearDown() override { fs::remove_all(ScratchRoot()); }
};
// The variable exists for its initializer, which registers the cleanup before the tests run.
// GoogleTest takes ownership of the object and deletes it.
testing::Environment* const scratch_cleanup = testing::AddGlobalTestEnvironment(new ScratchCleanup);

// A fresh scratch folder for one test.
fs::path Scratch(const std::string& name) {
  // Callers reuse one name in a loop, so whatever the previous round left is removed first. A path
  // returned earlier for the same name therefore points to an emptied folder, and results needed
  // later must already be in memory.
  fs::path folder = ScratchRoot() / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

struct ToolResult {
  // The exit status as the shell gives it, or -1 when the shell did not exit normally.
  int status;
  std::string output;
  std::string messages;
};

// Runs the tool in workdir with keys on standard input and arguments after it.
ToolResult RunTool(const fs::path& workdir, const fs::path& keys, const std::string& arguments,
                   const fs::path& scratch) {
  // Both streams are caught in files inside scratch. Tests that count pictures give the tool a
  // subfolder, so that these two files are not counted.
  fs::path output = scratch / "stdout", messages = scratch / "stderr";
  // The redirections belong to the tool alone and are opened after the cd. When the cd fails, the
  // tool is not started.
  std::string command = "cd " + Quoted(workdir) + " && " + Quoted(TRANSCRIPT_PROGRAM) + " " + arguments + " < " +
                        Quoted(keys) + " > " + Quoted(output) + " 2> " + Quoted(messages);
  int status = std::system(command.c_str());
  // system returns a wait status rather than an exit status, so the number has to be extracted;
  // the braces evaluate left to right, after the command has finished.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(output), Slurp(messages)};
}

// ---- Reading the markup back ----

/// One cell as a page or picture shows it.
struct ShownCell {
  std::string glyph;  // UTF-8
  std::string look;   // the page's classes of its run, or the picture's "fill background [blink]"
  bool cursor = false;
};

// An entity outside these four becomes a question mark, so an unexpected one normally shows up as
// a difference from the piped frame.
std::string Unescaped(const std::string& entity) {
  if (entity == "&amp;") return "&";
  if (entity == "&lt;") return "<";
  if (entity == "&gt;") return ">";
  if (entity == "&quot;") return "\"";
  return "?";
}

// The cells of markup holding one row: tags open and close runs, every
// character or entity outside them is one cell.
std::vector<ShownCell> CellsOf(const std::string& markup, const std::vector<std::string>& tag_looks) {
  // tag_looks holds the looks of the opening tags in document order, without the cursor's. With
  // the look "f7 b0" the markup ab<span class="f7 b0">c</span> gives a and b with an empty look
  // and c with "f7 b0".
  std::vector<ShownCell> cells;
  // A stack of the looks of the tags now open; the innermost one applies to a cell.
  std::vector<std::string> open;
  std::size_t next_look = 0;
  bool in_cursor = false;
  for (std::size_t at = 0; at < markup.size();) {
    if (markup[at] == '<') {
      std::size_t close = markup.find('>', at);
      std::string tag = markup.substr(at, close - at + 1);
      at = close + 1;
      if (tag == "<span class=\"cursor\">") {
        // The cursor's span takes no look from the list and is not put on the stack, so the cell
        // under the cursor keeps the look of the run around it.
        in_cursor = true;
      } else if (tag.starts_with("</")) {
        // The first closing tag after the cursor opened belongs to the cursor. This relies on the
        // cursor's span holding no other tag.
        if (in_cursor) in_cursor = false;
        else if (!open.empty()) open.pop_back();
      } else {
        // A tag beyond the end of the list still puts an empty look on the stack; otherwise its
        // closing tag would take away the look of an outer run.
        open.push_back(next_look < tag_looks.size() ? tag_looks[next_look++] : "");
      }
      continue;
    }
    std::size_t length = 1;
    if (markup[at] == '&') {
      // The length includes the ampersand and the semicolon: for "&lt;" they are three apart,
      // which gives 4 bytes and one cell.
      length = markup.find(';', at) - at + 1;
      cells.push_back({Unescaped(markup.substr(at, length)), open.empty() ? "" : open.back(), in_cursor});
    } else {
      auto lead = static_cast<unsigned char>(markup[at]);
      // The first byte of a UTF-8 character tells its length: é starts with 0xC3, which is below
      // 0xE0, so two bytes make one cell. The markup must be valid UTF-8, as continuation bytes
      // are not checked.
      length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      cells.push_back({markup.substr(at, length), open.empty() ? "" : open.back(), in_cursor});
    }
    at += length;
  }
  return cells;
}

std::vector<std::string> Matches(const std::string& text, const std::regex& pattern, int group = 1) {
  std::vector<std::string> found;
  // The iterator refers to text, which must live through the loop; the captured group is copied,
  // so the result does not depend on it afterwards.
  for (std::sregex_iterator match(text.begin(), text.end(), pattern), end; match != end; ++match)
    found.push_back((*match)[group].str());
  return found;
}

using Screen = std::vector<std::vector<ShownCell>>;  // 25 rows of 80 cells

// The frames of a page, each its rows of cells with their run's classes.
std::vector<Screen> PageScreens(const std::string& page) {
  // A dot does not match a line feed in this regex grammar, hence [\s\S] for a body of many lines.
  // The lazy repeat stops at the nearest closing tag, so neighbouring frames are not taken as one.
  static const std::regex frame("<section class=\"frame\"[^>]*>([\\s\\S]*?)</section>");
  // The greedy dot runs to the last closing div on the line, which is right as long as the page
  // puts each row on a line of its own.
  static const std::regex row("<div class=\"row\">(.*)</div>");
  // The cursor's class does not fit this pattern, which keeps the list in step with the tags for
  // which CellsOf takes a look.
  static const std::regex span_class("<span class=\"(f[0-9]+ b[0-9]( blink)?)\">");
  std::vector<Screen> screens;
  for (const std::string& body : Matches(page, frame)) {
    Screen screen;
    for (const std::string& markup : Matches(body, row)) screen.push_back(CellsOf(markup, Matches(markup, span_class)));
    screens.push_back(screen);
  }
  return screens;
}

// A picture's rows of cells: each glyph's fill (and blink) from its tspan, its
// background from the last rectangle under it.
Screen PictureScreen(const std::string& svg) {
  static const std::regex text("<text[^>]*>(.*?)</text>");
  static const std::regex tspan("<tspan x=\"[^\"]*\" fill=\"(#[0-9a-f]{6})\"( class=\"blink\")?>");
  // Attributes must come in exactly this order. The cursor's bar starts with a class attribute, so
  // it does not match and is not mistaken for a background.
  static const std::regex rect("<rect x=\"([0-9]+)\" y=\"([0-9]+)\" width=\"([0-9]+)\" height=\"([0-9]+)\" fill=\"(#[0-9a-f]{6})\"/>");
  struct Box { int x, y, width, height; std::string fill; };
  std::vector<Box> boxes;
  for (std::sregex_iterator match(svg.begin(), svg.end(), rect), end; match != end; ++match)
    boxes.push_back({std::stoi((*match)[1]), std::stoi((*match)[2]), std::stoi((*match)[3]), std::stoi((*match)[4]),
                     (*match)[5]});
  Screen screen;
  for (const std::string& markup : Matches(svg, text)) {
    // The looks start as the fill, with " blink" added where the tspan has that class; the
    // background is put between the two below.
    std::vector<std::string> looks;
    for (std::sregex_iterator match(markup.begin(), markup.end(), tspan), end; match != end; ++match)
      looks.push_back((*match)[1].str() + ((*match)[2].matched ? " blink" : ""));
    std::vector<ShownCell> cells = CellsOf(markup, looks);
    // A cell is probed near its middle, away from the edges of rectangles. screen.size() is the
    // index of the row being read, so row index 2 and column index 34 give y 47 and x 345. The
    // factors 19 and 10 must agree with kCellHeight and kCellWidth.
    int y = static_cast<int>(screen.size()) * 19 + 9;
    for (std::size_t column = 0; column < cells.size(); ++column) {
      // Where no rectangle covers the cell, the picture counts as black.
      std::string background = "#000000";
      int x = static_cast<int>(column) * 10 + 5;
      for (const Box& box : boxes)
        if (x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height) background = box.fill;
      std::string& look = cells[column].look;
      // The first seven characters are the colour: "#aaaaaa blink" on "#0000aa" becomes "#aaaaaa
      // #0000aa blink". Each glyph must stand in a tspan that the pattern matches; with an empty
      // look the second substr throws and the test fails.
      look = look.substr(0, 7) + " " + background + look.substr(7);
    }
    screen.push_back(cells);
  }
  return screen;
}

// A screen as piped mode writes it.
std::string FrameText(const Screen& screen) {
  std::string frame;
  for (const std::vector<ShownCell>& row : screen) {
    std::string line;
    for (const ShownCell& cell : row) line += cell.glyph;
    // Trailing blanks are cut as in the piped frames. For a blank row find_last_not_of gives npos,
    // and adding 1 wraps it to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    frame += line + "\n";
  }
  return frame + "\f\n";
}

std::string RunLabel(const RecordedRun& run) { return run.name; }

}  // namespace

// The tests below loop over the declared runs, so a program without one would be passed over
// silently; this test makes that a failure.
TEST(RecordedRuns, AreDeclaredForEveryProgram) {
  for (std::string_view program : kProgramNames)
    EXPECT_TRUE(std::any_of(kRuns.begin(), kRuns.end(), [&](const RecordedRun& run) { return run.program == program; }))
        << program << " has no recorded run in " RECORDED_RUNS_FILE;
}

TEST(TranscriptPage, HoldsEveryPipedFrameOfEveryRecordedRunAndEndsAsTheProgramDid) {
  for (const RecordedRun& run : kRuns) {
    SCOPED_TRACE(RunLabel(run));
    ToolResult result = RunTool(SourceRoot() / run.workdir, SourceRoot() / run.keys, run.program, Scratch("page"));
    EXPECT_EQ(result.status, run.status) << result.messages;
    std::vector<Screen> screens = PageScreens(result.output);
    std::string text;
    for (const Screen& screen : screens) {
      // The row and column counts are checked apart from the text, because FrameText cuts trailing
      // blanks and would hide a row that is too short.
      EXPECT_EQ(screen.size(), 25u);
      for (const std::vector<ShownCell>& row : screen) EXPECT_EQ(row.size(), 80u);
      text += FrameText(screen);
    }
    // The frames are compared as one joined text, so a missing, extra or misplaced frame fails as
    // surely as a wrong cell.
    EXPECT_EQ(text, Slurp(SourceRoot() / run.frames));

    // The sentence on the end must be the last thing before the page's script. Markup inside it
    // would break the match, as the group admits no "<".
    static const std::regex end("<p class=\"end\"[^>]*>([^<]*)</p>\\s*<script>");
    std::smatch said;
    ASSERT_TRUE(std::regex_search(result.output, said, end));
    std::string expected = run.status == 0 ? "The program ended normally (exit status 0)."
                                           : "The program ended with exit status " + std::to_string(run.status) + ".";
    EXPECT_TRUE(said[1].str().starts_with(expected)) << said[1];
    std::string messages = result.messages;
    // The messages on standard error end in a line feed that the page's paragraph does not have.
    // With no messages the check below holds trivially, since any text ends with an empty one.
    if (!messages.empty()) messages.pop_back();
    EXPECT_TRUE(said[1].str().ends_with(messages)) << said[1];
  }
}

TEST(TranscriptPictures, AreWellFormedScreensOfTwentyFiveRowsMatchingThePipedFrames) {
  for (const RecordedRun& run : kRuns) {
    SCOPED_TRACE(RunLabel(run));
    fs::path scratch = Scratch("pictures");
    ToolResult result = RunTool(SourceRoot() / run.workdir, SourceRoot() / run.keys,
                                std::string(run.program) + " --svg " + Quoted(scratch / "svg"), scratch);
    EXPECT_EQ(result.status, run.status) << result.messages;
    // In picture mode nothing may reach standard output, where the page or the run document would
    // otherwise go.
    EXPECT_EQ(result.output, "");
    std::string text;
    for (int index = 1;; ++index) {
      char name[64];
      // Pictures are numbered from 1 with at least three digits: 001 for the first, 1000 after
      // 999.
      std::snprintf(name, sizeof name, "%s-%03d.svg", run.program.c_str(), index);
      fs::path picture = scratch / "svg" / name;
      // The loop ends at the first number without a file. A gap in the numbering is still noticed,
      // because the joined text would then lack frames.
      if (!fs::exists(picture)) break;
      // xmllint must be installed: the shell's status for a missing command is not 0 and fails the
      // check.
      EXPECT_EQ(std::system(("xmllint --noout " + Quoted(picture)).c_str()), 0) << name;
      Screen screen = PictureScreen(Slurp(picture));
      EXPECT_EQ(screen.size(), 25u) << name;
      for (const std::vector<ShownCell>& row : screen) EXPECT_EQ(row.size(), 80u) << name;
      text += FrameText(screen);
    }
    EXPECT_EQ(text, Slurp(SourceRoot() / run.frames));
    std::size_t files = static_cast<std::size_t>(std::distance(fs::directory_iterator(scratch / "svg"), {}));
    // Each frame's text ends in one form feed, so counting them gives the number of frames. Any
    // further file in the folder, such as a temporary one left behind, makes the counts differ.
    EXPECT_EQ(files, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\f'))) << "stray files";
  }
}

// A cell of a recorded run whose colours its program's testdata/colours.tsv gives.
struct KnownCell {
  std::string what, run;
  // Row and column have 1 subtracted before they index a screen; frame is used as it stands.
  std::size_t frame, row, column;  // 0-based frame, 1-based row and column
  int foreground, background;
  bool blink;
};

// A program whose colours.tsv is missing gives no cells here, which the caller reports as a
// failure of its own.
std::vector<KnownCell> KnownCells(std::string_view program) {
  std::vector<KnownCell> cells;
  std::ifstream file(SourceRoot() / program / "testdata" / "colours.tsv");
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line.starts_with('#')) continue;
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
      std::size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    // Unlike the list of runs, a line with the wrong number of columns is an error, so that a
    // mistyped case does not drop out unnoticed.
    if (fields.size() != 9) throw std::runtime_error("colours.tsv of " + std::string(program) + ": " + line);
    // Nine columns are required but the fifth, fields[4], is not read. A word other than "blink"
    // in the eighth means a steady cell.
    cells.push_back({std::string(program) + " " + fields[8], fields[0], std::stoul(fields[1]), std::stoul(fields[2]),
                     std::stoul(fields[3]), std::stoi(fields[5]), std::stoi(fields[6]), fields[7] == "blink"});
  }
  return cells;
}

TEST(TranscriptColours, CellsCarryTheColoursTheProgramsGiveThem) {
  // Indexed by colour number. The values are written out here rather than taken from the tool, so
  // a changed palette in the pictures fails the test.
  static constexpr const char* kPalette[16] = {"#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
                                               "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
                                               "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};
  std::vector<KnownCell> cases;
  for (std::string_view program : kProgramNames) {
    std::vector<KnownCell> cells = KnownCells(program);
    EXPECT_FALSE(cells.empty()) << program << " names no cell's colours in testdata/colours.tsv";
    cases.insert(cases.end(), cells.begin(), cells.end());
  }
  // The screens are kept by run name, so several cells of one run cost one pair of tool runs, a
  // page and a set of pictures.
  std::map<std::string, std::vector<Screen>> pages, pictures;
  for (const KnownCell& c : cases) {
    SCOPED_TRACE(c.what);
    const RecordedRun& run = RunNamed(c.run);
    // Indexing the map creates the entry when it is missing, so an empty list means that the run
    // has not been read yet.
    if (pages[c.run].empty()) {
      fs::path scratch = Scratch("colours");
      pages[c.run] = PageScreens(RunTool(SourceRoot() / run.workdir, SourceRoot() / run.keys, run.program, scratch).output);
      RunTool(SourceRoot() / run.workdir, SourceRoot() / run.keys,
              std::string(run.program) + " --svg " + Quoted(scratch / "svg"), scratch);
      // As many pictures are read as the page has frames, so that the same index means the same
      // frame in both lists.
      for (std::size_t index = 1; index <= pages[c.run].size(); ++index) {
        char name[64];
        std::snprintf(name, sizeof name, "%s-%03zu.svg", run.program.c_str(), index);
        pictures[c.run].push_back(PictureScreen(Slurp(scratch / "svg" / name)));
      }
    }
    // This has to stop the test before the lines below index the screens with the frame number.
    ASSERT_LT(c.frame, pages[c.run].size());
    std::string blink = c.blink ? " blink" : "";
    // The page names colours by number and the picture by value: foreground 7 on background 1 is
    // "f7 b1" here and "#aaaaaa #0000aa" there.
    EXPECT_EQ(pages[c.run][c.frame][c.row - 1][c.column - 1].look,
              "f" + std::to_string(c.foreground) + " b" + std::to_string(c.background) + blink);
    EXPECT_EQ(pictures[c.run][c.frame][c.row - 1][c.column - 1].look,
              std::string(kPalette[c.foreground]) + " " + kPalette[c.background] + blink);
  }
}

TEST(TranscriptCursor, StandsWhereTheProgramWaitsAndIsGoneFromTheFinalScreen) {
  const RecordedRun& run = RunNamed("weekdays_run_kedd");  // a line, a key, the end
  fs::path scratch = Scratch("cursor");
  std::vector<Screen> screens =
      PageScreens(RunTool(SourceRoot() / run.workdir, SourceRoot() / run.keys, run.program, scratch).output);
  RunTool(SourceRoot() / run.workdir, SourceRoot() / run.keys, std::string(run.program) + " --svg " + Quoted(scratch),
          scratch);
  // The checks below index these screens, so the test must stop when their number differs.
  ASSERT_EQ(screens.size(), 3u);
  auto cursors = [](const Screen& screen) {
    std::vector<std::pair<std::size_t, std::size_t>> at;
    // Collects every cell marked as cursor as a pair of row and column, both from 1, so a second
    // cursor would show as well as a missing one.
    for (std::size_t row = 0; row < screen.size(); ++row)
      for (std::size_t column = 0; column < screen[row].size(); ++column)
        if (screen[row][column].cursor) at.emplace_back(row + 1, column + 1);
    return at;
  };
  // The prompt "írd ide a hét mai napjának nevét: " ends in column 34 of row 3.
  using At = std::vector<std::pair<std::size_t, std::size_t>>;
  EXPECT_EQ(cursors(screens[0]), (At{{3, 35}}));
  EXPECT_EQ(cursors(screens[2]), At{});
  std::string first = Slurp(scratch / "weekdays-001.svg"), last = Slurp(scratch / "weekdays-003.svg");
  // The cursor stands in row 3, column 35. Its bar starts at x = 34 × 10 = 340; the cell's top is
  // at 2 × 19 = 38, and the bar lies 16 pixels below it, at 54.
  EXPECT_NE(first.find("<rect class=\"cursor blink\" x=\"340\" y=\"54\""), std::string::npos);
  EXPECT_EQ(last.find("class=\"cursor"), std::string::npos);
  EXPECT_NE(last.find("<desc class=\"end\">The program ended normally"), std::string::npos);
}

TEST(TranscriptTool, RefusesWhatItCannotDoClearlyAndLeavesNothingHalfWritten) {
  fs::path scratch = Scratch("refusals");
  fs::path keys = SourceRoot() / "weekdays/testdata/kedd.keys";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // tool runs. The file serves both as a notes file that is no lesson and as a path where no
  // folder can be made.
  std::ofstream(scratch / "a_file") << "not a folder";
  // Each refusal gives the exact status and the start of its message. "--json" alone is taken as
  // the program's name, because with one argument the tool looks for no option; hence its message
  // about an unknown program.
  struct Case {
    const char* what;
    std::string arguments;
    int status;
    const char* message;
  } cases[] = {
      {"unknown program", "nosuch", 64, "transcript: no program called 'nosuch'; the programs are specmatrix, "},
      {"no program", "", 64, "transcript: usage: transcript NAME [--svg FOLDER | --json | --notes FILE] < KEYS > OUTPUT\n"},
      {"no program, only json", "--json", 64, "transcript: no program called '--json'"},
      {"json and more", "weekdays --json x", 64, "transcript: usage: "},
      {"json and pictures", "weekdays --json --svg x", 64, "transcript: usage: "},
      {"no folder", "weekdays --svg", 64, "transcript: usage: "},
      {"unknown option", "weekdays --png x", 64, "transcript: usage: "},
      {"no notes file", "weekdays --notes", 64, "transcript: usage: "},
      {"notes and json", "weekdays --json --notes x", 64, "transcript: usage: "},
      {"notes file missing", "weekdays --notes " + Quoted(scratch / "no_such_lesson.json"), 64, "transcript: cannot read the notes "},
      {"notes file that is no lesson", "weekdays --notes " + Quoted(scratch / "a_file"), 64, "transcript: no notes taken from "},
      {"folder is a file", "weekdays --svg " + Quoted(scratch / "a_file"), 73, "transcript: cannot create the folder "},
      {"folder under a file", "weekdays --svg " + Quoted(scratch / "a_file/svg"), 73,
       "transcript: cannot create the folder "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The output goes to a folder of its own, since Scratch empties the folder it is given and
    // a_file must last through all the cases.
    fs::path out = Scratch("refusal_output");
    ToolResult result = RunTool(scratch, keys, c.arguments, out);
    EXPECT_EQ(result.status, c.status);
    EXPECT_TRUE(result.messages.starts_with(c.message)) << result.messages;
    // A refusal must come before the first byte of output, so that a redirected page is empty
    // rather than cut short.
    EXPECT_EQ(result.output, "");
  }
  EXPECT_EQ(Slurp(scratch / "a_file"), "not a folder");
}

TEST(TranscriptTool, KeysRunningOutStillGiveEveryFrameAndTheEnd) {
  // Two of heapdemo's four waits are answered, then the keys run out.
  fs::path scratch = Scratch("short_keys");
  // Each line feed answers one wait.
  std::ofstream(scratch / "keys") << "\n\n";
  ToolResult result = RunTool(SourceRoot() / "heapdemo", scratch / "keys", "heapdemo", scratch);
  EXPECT_EQ(result.status, 1);
  std::vector<Screen> screens = PageScreens(result.output);
  // Two answered waits and the third, unanswered one give three frames; the final screen is the
  // fourth.
  ASSERT_EQ(screens.size(), 4u);
  // Nothing is drawn after the keys run out, so the final screen repeats the text of the last
  // wait.
  EXPECT_EQ(FrameText(screens[3]), FrameText(screens[2]));
  EXPECT_NE(result.output.find("<p class=\"end\" lang=\"en\">The program ended with exit status 1.\n"
                               "heapdemo: standard input ended while the program waited for a key</p>"),
            std::string::npos);
}

TEST(TranscriptTool, ASecondShorterRunReplacesTheWholeSetOfPictures) {
  fs::path scratch = Scratch("replaced");
  fs::path folder = scratch / "svg";
  RunTool(SourceRoot() / "weekdays", SourceRoot() / "weekdays/testdata/kedd.keys", "weekdays --svg " + Quoted(folder),
          scratch);
  // Writing an empty string still creates the file. With no keys at all the run shows its first
  // wait and the final screen, hence two pictures where the first run left three.
  std::ofstream(scratch / "keys") << "";
  // Begins like a picture's name but has no number, so clearing old pictures must leave it alone.
  std::ofstream(folder / "weekdays-notes.txt") << "mine";
  // What a killed run leaves behind: its pictures' bodies, not yet named.
  std::ofstream(folder / ".weekdays-7.svg.body.partial") << "<style>";
  ToolResult result = RunTool(SourceRoot() / "weekdays", scratch / "keys", "weekdays --svg " + Quoted(folder), scratch);
  EXPECT_EQ(result.status, 1);
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"weekdays-001.svg", "weekdays-002.svg", "weekdays-notes.txt"}));
}

TEST(ReadmeScreens, AreTheCheckedInPicturesOfEachProgramsKeyScript) {
  // A program's README picture is the screen it waits at when its key script
  // runs out: the last frame but the final one.
  for (std::string_view name_in_list : kProgramNames) {
    std::string program(name_in_list);
    SCOPED_TRACE(program);
    fs::path scratch = Scratch(std::string("readme_") + program);
    // The exit status is not checked, because the key script is meant to run out while the program
    // still waits.
    RunTool(SourceRoot() / program, SourceRoot() / program / "readme_screen.keys",
            std::string(program) + " --svg " + Quoted(scratch / "svg"), scratch);
    std::size_t count = static_cast<std::size_t>(std::distance(fs::directory_iterator(scratch / "svg"), {}));
    // With fewer than two pictures there is none before the final one, and count - 1 would not
    // name a picture.
    ASSERT_GE(count, 2u);
    char name[64];
    // Numbers start at 1, so count is the final picture and count - 1 the one before it: of five
    // pictures, 004 is compared.
    std::snprintf(name, sizeof name, "%s-%03zu.svg", program.c_str(), count - 1);
    EXPECT_EQ(Slurp(scratch / "svg" / name), Slurp(SourceRoot() / "docs/screens" / (std::string(program) + ".svg")))
        << "docs/screens/" << program << ".svg is stale: run transcript/update-readme-screens";
  }
}

// Loads page with script run after its own in headless Chromium, and gives the
// notes the script leaves in the body's data-notes.
std::string NotesInBrowser(std::string page, const std::string& script, const fs::path& scratch) {
  // Placed before the last closing body tag, the script runs when the page's elements exist and
  // its own scripts have run.
  std::size_t body_end = page.rfind("</body>");
  if (body_end == std::string::npos) return "no </body> in the page";
  page.insert(body_end, "<script>" + script + "</script>");
  std::ofstream(scratch / "page.html") << page;
  // Chromium does not start as root with its sandbox on, so the sandbox is turned off in that case
  // alone. The profile lies in scratch to keep the user's own profile out of the test, and
  // --dump-dom prints the document as the scripts left it.
  std::string command = std::string("chromium --headless ") + (getuid() == 0 ? "--no-sandbox " : "") +
                        "--disable-gpu --disable-background-networking --user-data-dir=" + Quoted(scratch / "profile") +
                        " --dump-dom " + Quoted("file://" + (scratch / "page.html").string()) + " 2>/dev/null > " +
                        Quoted(scratch / "dom.html");
  // Failures come back as text in place of the notes, so the caller's comparison fails and shows
  // the reason.
  if (std::system(command.c_str()) != 0) return "chromium failed";
  std::smatch notes;
  std::string dom = Slurp(scratch / "dom.html");
  // A quote inside an attribute is written as an entity in the dump, so the value ends at the
  // first plain quote.
  if (!std::regex_search(dom, notes, std::regex("data-notes=\"([^\"]*)\""))) return "no notes";
  // The match refers to dom, which ends with this function; the conversion to a string copies the
  // notes in time.
  return notes[1];
}

TEST(TranscriptPage, StepsThroughTheFramesWithKeysAndButtonsInABrowser) {
  if (std::system("command -v chromium > /dev/null") != 0) GTEST_SKIP() << "no chromium to load the page in";
  fs::path scratch = Scratch("browser");
  std::string page = RunTool(SourceRoot() / "windemo", SourceRoot() / "windemo/testdata/five_keys.keys", "windemo",
                             scratch).output;
  // Presses keys and buttons in order and notes after each the frame shown,
  // the position the page shows and whether the end is hidden.
  std::string steps = R"js(
    const notes = [];
    const note = () => notes.push([...document.querySelectorAll('.frame')].findIndex(f => !f.hidden) + 1 + ' ' +
        document.getElementById('position').textContent + ' ' + (document.querySelector('.end').hidden ? '-' : 'end'));
    const press = key => document.activeElement.dispatchEvent(
        new KeyboardEvent('keydown', {key, bubbles: true, cancelable: true}));
    note();
    for (const key of ['ArrowRight', 'PageDown', 'End', 'ArrowRight', 'ArrowLeft', 'Home', 'ArrowLeft']) {
      press(key);
      note();
    }
    document.getElementById('next').click();
    note();
    document.getElementById('all').click();
    notes.push([...document.querySelectorAll('.frame')].filter(f => !f.hidden).length + ' shown ' + location.hash);
    document.body.dataset.notes = notes.join(', ');
  )js";
  // Each note is the frame shown, the page's position text and whether the end is visible.
  // ArrowRight on frame 8 and ArrowLeft on frame 1 stay where they are, so moving does not wrap
  // around. Showing all frames leaves the address at #2, the frame last stepped to.
  EXPECT_EQ(NotesInBrowser(page, steps, scratch),
            "1 1 / 8 -, 2 2 / 8 -, 3 3 / 8 -, 8 8 / 8 end, 8 8 / 8 end, 7 7 / 8 -, 1 1 / 8 -, "
            "1 1 / 8 -, 2 2 / 8 -, 8 shown #2");
}

TEST(TranscriptPage, ItsStructurePanelGoesThroughTheStepsOfTheRunDocumentWithTheFrames) {
  if (std::system("command -v chromium > /dev/null") != 0) GTEST_SKIP() << "no chromium to load the page in";
  struct Case {
    const char* program;
    const char* keys;
  } cases[] = {{"heapdemo", "heapdemo/testdata/four_keys.keys"}, {"weekdays", "weekdays/testdata/kedd.keys"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    fs::path scratch = Scratch("panel");
    std::string page = RunTool(SourceRoot() / c.program, SourceRoot() / c.keys, c.program, scratch).output;
    // A second run with the same keys gives the document from which the expected notes are worked
    // out, so the test holds no step numbers of its own.
    std::optional<JsonValue> document =
        ParseJson(RunTool(SourceRoot() / c.program, SourceRoot() / c.keys, std::string(c.program) + " --json", scratch)
                      .output);
    ASSERT_TRUE(document);
    const std::vector<JsonValue>& steps = (*document)["steps"].items;
    auto frames = static_cast<std::int64_t>((*document)["frames"].items.size());
    // The step before the last is needed below; with fewer than two steps the unsigned subtraction
    // would wrap.
    ASSERT_GT(steps.size(), 1u);
    // Each step shown on the slider shows its frame, the last one the run's
    // last frame (the present); back from there is the step before; a frame
    // shows the last step marked before it was written.
    auto step_of_frame = [&steps](std::int64_t frame) {
      // Starting from 0 means that a frame before the first step's shows step 0. For steps at
      // frames 0, 0, 1 and 3, frame 2 gives step 2, the last one whose frame is not above it.
      std::size_t step = 0;
      for (std::size_t k = 0; k < steps.size(); ++k)
        if (steps[k]["frame"].number <= frame) step = k;
      return step;
    };
    std::string expected = "steps " + std::to_string(steps.size()) + ", start 0 " + std::to_string(step_of_frame(0));
    for (std::size_t k = 0; k < steps.size(); ++k) {
      // A step may carry the number of a frame that was never shown; min then puts it on the last
      // frame. The last step goes to the last frame whatever its own number.
      std::int64_t frame = k + 1 == steps.size() ? frames - 1 : std::min(steps[k]["frame"].number, frames - 1);
      expected += ", " + std::to_string(k) + ":" + std::to_string(frame);
    }
    std::size_t before_last = steps.size() - 2;
    // Follows the order in which the script presses the buttons: one step back, to the present, to
    // the first frame, to the next. The text must match the script's notes to the letter.
    expected += ", back " + std::to_string(std::min(steps[before_last]["frame"].number, frames - 1)) + " " +
                std::to_string(before_last) + ", present " + std::to_string(frames - 1) + " " +
                std::to_string(steps.size() - 1) + " present, first " + std::to_string(step_of_frame(0)) + ", next " +
                std::to_string(step_of_frame(1));
    // Setting a slider's value from a script raises no event, so the script sends the input event
    // itself to make the page react.
    std::string script = R"js(
      const box = document.getElementById('structure'), slider = document.getElementById('step');
      const frame = () => [...document.querySelectorAll('.frame')].findIndex(f => !f.hidden);
      const notes = ['steps ' + box.dataset.steps, 'start ' + frame() + ' ' + box.dataset.step];
      for (let k = 0; k < Number(box.dataset.steps); ++k) {
        slider.value = String(k);
        slider.dispatchEvent(new Event('input', {bubbles: true}));
        notes.push(box.dataset.step + ':' + frame());
      }
      document.getElementById('step-back').click();
      notes.push('back ' + frame() + ' ' + box.dataset.step);
      document.getElementById('step-present').click();
      notes.push('present ' + frame() + ' ' + box.dataset.step + (box.dataset.view === undefined ? ' present' : ' past'));
      document.getElementById('first').click();
      notes.push('first ' + box.dataset.step);
      document.getElementById('next').click();
      notes.push('next ' + box.dataset.step);
      document.body.dataset.notes = notes.join(', ');
    )js";
    EXPECT_EQ(NotesInBrowser(page, script, scratch), expected);
  }
}

TEST(TranscriptPage, OutlinesTheWindowsOfTheStepShownOverItsFrame) {
  if (std::system("command -v chromium > /dev/null") != 0) GTEST_SKIP() << "no chromium to load the page in";
  fs::path scratch = Scratch("outlines");
  fs::path keys = SourceRoot() / "windemo/testdata/five_keys.keys";
  std::string page = RunTool(SourceRoot() / "windemo", keys, "windemo", scratch).output;
  std::optional<JsonValue> document = ParseJson(RunTool(SourceRoot() / "windemo", keys, "windemo --json", scratch).output);
  ASSERT_TRUE(document);
  // The windows drawn at the step frames 3 and 4 (0-based 2 and 3) show.
  auto windows_at = [&document](std::int64_t frame) {
    // Keeps overwriting the pointer, so it ends at the last step marked at or before the frame.
    // That is the step the page shows with it.
    const JsonValue* shown = nullptr;
    for (const JsonValue& step : (*document)["steps"].items)
      if (step["frame"].number <= frame) shown = &step;
    int count = 0;
    for (const JsonValue& window : (*shown)["globals"]["WindowTable"]["items"].items) {
      std::int64_t left = window.Field("Left").number, right = window.Field("Right").number;
      // An entry counts as a window when its right edge is set and not left of its left edge: 5 to
      // 20 counts, while 0 to 0 and 5 to 4 do not.
      if (right != 0 && right >= left) ++count;
    }
    return count;
  };
  // Two clicks lead from frame 0 to frame 2, where the outlines are switched on; the third goes to
  // frame 3 with the option still set.
  std::string script = R"js(
    const frameWith = () => [...document.querySelectorAll('.frame')].findIndex(f => f.querySelector('.sp-outline'));
    const notes = [];
    document.getElementById('next').click();
    document.getElementById('next').click();
    document.querySelector('[data-option=outline]').click();
    notes.push(frameWith() + ' ' + document.querySelectorAll('.sp-outline').length);
    document.getElementById('next').click();
    notes.push(frameWith() + ' ' + document.querySelectorAll('.sp-outline').length);
    document.body.dataset.notes = notes.join(', ');
  )js";
  // The script counts outlines in the whole document, not just in the frame shown, so any left on
  // frame 2 after moving to frame 3 would make the second number too high.
  EXPECT_EQ(NotesInBrowser(page, script, scratch),
            "2 " + std::to_string(windows_at(2)) + ", 3 " + std::to_string(windows_at(3)));
}

TEST(TranscriptPage, CarriesTheExactFramesAndStepsOfTheRunDocument) {
  // The page's JSON texts, each "<" written \u003c, are the document's.
  for (const RecordedRun& run : kRuns) {
    SCOPED_TRACE(RunLabel(run));
    fs::path scratch = Scratch("page_data");
    std::string page = RunTool(SourceRoot() / run.workdir, SourceRoot() / run.keys, run.program, scratch).output;
    std::string json =
        RunTool(SourceRoot() / run.workdir, SourceRoot() / run.keys, std::string(run.program) + " --json", scratch).output;
    auto exact = [](std::string text) {
      // Six characters become one at the same place, so the search goes on from the character
      // after the new "<".
      for (std::size_t at = text.find("\\u003c"); at != std::string::npos; at = text.find("\\u003c", at + 1))
        text.replace(at, 6, "<");
      return text;
    };
    // The contents of every element that opens with open, found by hand: the
    // texts are long for std::regex.
    auto contents = [&page](const std::string& open) {
      std::vector<std::string> found;
      // After each find the position moves past the opening tag, so the next search cannot meet
      // the same element again.
      for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        at += open.size();
        // Since "<" is escaped in the JSON texts, the first closing tag is the element's own and
        // cannot be part of the data.
        std::size_t end = page.find("</script>", at);
        found.push_back(page.substr(at, end - at));
      }
      return found;
    };
    std::string frames;
    for (const std::string& frame : contents("<script type=\"text/plain\" class=\"frame-json\">"))
      frames += (frames.empty() ? "" : ",") + exact(frame);
    std::vector<std::string> steps_text = contents("<script type=\"text/plain\" id=\"steps\">");
    // Checked before the element is used, as the next line reads the first entry without looking.
    ASSERT_EQ(steps_text.size(), 1u);
    std::string steps = exact(steps_text[0]);
    // The page puts one step on a line and the document separates them by commas. Compact JSON has
    // no raw line feed within a step, so this replacement touches separators alone.
    std::replace(steps.begin(), steps.end(), '\n', ',');
    // The document is put together again from the page's pieces and compared byte for byte, so a
    // difference in order or spacing between the two forms fails too.
    EXPECT_EQ(json, "{\"program\":\"" + std::string(run.program) + "\",\"frames\":[" + frames + "],\"steps\":[" +
                        steps + "],\"status\":" + std::to_string(run.status) + "}\n");
  }
}

// ---- The run as data ----

// What the source's C++ would leave in a label, were it taken for the course's words.
constexpr std::string_view kCppInLabels[] = {"std::", "::", "_cp", ".str()", "static_cast", "operation", "apply",
                                             "int16_t", "uint8_t", "->", "&", "\\\"", "position.", "tally.",
                                             "queueK", "queueN", "lanes,", "tick)"};

TEST(TranscriptRunDocument, EveryStepIsTheCallAsTheCourseWritesItAndSaysWhatItDidInBothLanguages) {
  for (const RecordedRun& run : kRuns) {
    SCOPED_TRACE(RunLabel(run));
    ToolResult result =
        RunTool(SourceRoot() / run.workdir, SourceRoot() / run.keys, std::string(run.program) + " --json", Scratch("words"));
    std::optional<JsonValue> document = ParseJson(result.output);
    ASSERT_TRUE(document);
    const std::vector<JsonValue>& steps = (*document)["steps"].items;
    // Without this a document with no steps would pass, because the loop below would have nothing
    // to check.
    ASSERT_FALSE(steps.empty());
    for (const JsonValue& step : steps) {
      const std::string& label = step["label"].text;
      SCOPED_TRACE(label);
      // A text argument is the program's own text; the rest is code.
      std::string code = label;
      // Cuts from the first quote to the last, both included: Put("a::b", 3) becomes Put(, 3), so
      // the colons in the text are not taken for C++. Several text arguments go in one piece with
      // the code between them.
      if (std::size_t open = code.find('"'); open != std::string::npos)
        code.erase(open, code.rfind('"') - open + 1);
      for (std::string_view cpp : kCppInLabels) EXPECT_EQ(code.find(cpp), std::string::npos) << cpp;
      const std::string& hungarian = step["say"]["hu"].text;
      const std::string& english = step["say"]["en"].text;
      // One sentence each, starting with the label (a merged run adds how many ticks it stands for).
      for (const std::string& said : {hungarian, english}) {
        EXPECT_TRUE(said.starts_with(label + ": ") || said.starts_with(label + " ×")) << said;
        // Sizes are in bytes. More than eight have to follow the label, so a sentence that is
        // little more than the label and a colon is refused.
        EXPECT_GT(said.size(), label.size() + 8) << said;
        EXPECT_TRUE(said.ends_with(".") || said.ends_with("!")) << said;
      }
      // Catches a sentence that was copied from one language to the other without being
      // translated.
      EXPECT_NE(hungarian, english);
    }
    // The program's enumeration names come once, with the first step.
    if (run.program != "heapdemo" && run.program != "eventsim" && run.program != "sparsematrix") {
      // The three programs named above are exempt from this check.
      EXPECT_TRUE(steps[0].Has("facts") && steps[0]["facts"].Has("Names")) << run.program;
    }
  }
}

// A frame of the run document as piped mode writes it.
std::string FrameText(const JsonValue& frame) {
  // Unlike the overload for a Screen, this one cuts no blanks, so the document's rows must already
  // come without trailing ones to equal the piped frames.
  std::string text;
  for (const JsonValue& row : frame["rows"].items) text += row.text + "\n";
  return text + "\f\n";
}

TEST(TranscriptRunDocument, HoldsThePipedFramesAndStepsInOrderForEveryRecordedRun) {
  for (const RecordedRun& run : kRuns) {
    SCOPED_TRACE(RunLabel(run));
    ToolResult result =
        RunTool(SourceRoot() / run.workdir, SourceRoot() / run.keys, std::string(run.program) + " --json", Scratch("json"));
    EXPECT_EQ(result.status, run.status) << result.messages;
    // Compact: one line, its line feed the last byte.
    ASSERT_FALSE(result.output.empty());
    // The first line feed must also be the last byte. The check for empty output has to come
    // first, because size() - 1 would wrap.
    EXPECT_EQ(result.output.find('\n'), result.output.size() - 1);
    std::optional<JsonValue> document = ParseJson(result.output);
    ASSERT_TRUE(document) << result.output.substr(0, 200);
    // The names are compared as an ordered list, so a moved or added member fails as well as a
    // missing one.
    EXPECT_EQ(document->Names(), (std::vector<std::string>{"program", "frames", "steps", "status"}));
    EXPECT_EQ((*document)["program"].text, run.program);
    EXPECT_EQ((*document)["status"].kind, JsonValue::Kind::kNumber);
    EXPECT_EQ((*document)["status"].number, run.status);

    const std::vector<JsonValue>& frames = (*document)["frames"].items;
    std::string text;
    for (std::size_t index = 0; index < frames.size(); ++index) {
      const JsonValue& frame = frames[index];
      SCOPED_TRACE("frame " + std::to_string(index));
      EXPECT_EQ(frame.Names(), (std::vector<std::string>{"rows", "attrs", "cursor", "end"}));
      EXPECT_EQ(frame["rows"].items.size(), 25u);
      // Each row's colours: runs of attribute bytes over its 80 cells.
      ASSERT_EQ(frame["attrs"].items.size(), 25u);
      for (const JsonValue& runs : frame["attrs"].items) {
        // A row is a flat list of attribute and length in turn, such as 7, 34, 112, 1, 7, 45 for
        // 34 + 1 + 45 = 80 cells. An odd count must stop the test here, since the loop reads
        // entries in pairs.
        ASSERT_EQ(runs.items.size() % 2, 0u);
        std::int64_t cells = 0;
        for (std::size_t k = 0; k < runs.items.size(); k += 2) {
          EXPECT_GE(runs.items[k].number, 0);
          EXPECT_LE(runs.items[k].number, 255);
          EXPECT_GT(runs.items[k + 1].number, 0);
          if (k > 0) {
            // Neighbouring runs must differ in attribute; two alike would be one run written in
            // two parts.
            EXPECT_NE(runs.items[k].number, runs.items[k - 2].number);
          }
          cells += runs.items[k + 1].number;
        }
        EXPECT_EQ(cells, 80);
      }
      bool last = index + 1 == frames.size();
      // Every recorded run ends with the program's own end: a final screen.
      EXPECT_EQ(frame["end"].kind, JsonValue::Kind::kBoolean);
      EXPECT_EQ(frame["end"].boolean, last);
      if (last) {
        // The final screen waits for no key, so it has no cursor.
        EXPECT_EQ(frame["cursor"].kind, JsonValue::Kind::kNull);
      } else {
        // The cursor is given as column, then row, as the limits 80 and 25 show. This is the
        // reverse of the pairs in the page's cursor test.
        ASSERT_EQ(frame["cursor"].items.size(), 2u);
        EXPECT_GE(frame["cursor"].items[0].number, 1);
        EXPECT_LE(frame["cursor"].items[0].number, 80);
        EXPECT_GE(frame["cursor"].items[1].number, 1);
        EXPECT_LE(frame["cursor"].items[1].number, 25);
      }
      text += FrameText(frame);
    }
    EXPECT_EQ(text, Slurp(SourceRoot() / run.frames));

    const JsonValue& steps = (*document)["steps"];
    EXPECT_EQ(steps.kind, JsonValue::Kind::kArray);
    // Starting at 0 also refuses a negative frame number in the first step.
    std::int64_t previous = 0;
    for (std::size_t index = 0; index < steps.items.size(); ++index) {
      const JsonValue& step = steps.items[index];
      SCOPED_TRACE("step " + std::to_string(index) + " " + step["label"].text);
      std::vector<std::string> names = step.Names();
      std::vector<std::string> expected = {"label", "say", "frame", "globals", "heap"};
      if (step.Has("ticks")) {
        // Position 3 is right after "frame", the place where ticks must stand when a step has it.
        expected.insert(expected.begin() + 3, "ticks");
        EXPECT_GT(step["ticks"].number, 0);
      }
      if (step.Has("facts")) {
        expected.push_back("facts");
        EXPECT_EQ(step["facts"].kind, JsonValue::Kind::kObject);
        // A step without facts leaves the member out rather than giving an empty object.
        EXPECT_FALSE(step["facts"].members.empty());
      }
      EXPECT_EQ(names, expected);
      EXPECT_EQ(step["label"].kind, JsonValue::Kind::kString);
      EXPECT_FALSE(step["label"].text.empty());
      EXPECT_EQ(step["say"].Names(), (std::vector<std::string>{"hu", "en"}));
      EXPECT_EQ(step["globals"].kind, JsonValue::Kind::kObject);
      EXPECT_EQ(step["heap"].kind, JsonValue::Kind::kObject);
      std::int64_t frame = step["frame"].number;
      // Steps are listed in the order of the run, so their frame numbers may repeat but not go
      // back. Several steps may come before the same frame.
      EXPECT_GE(frame, previous);
      EXPECT_LT(frame, static_cast<std::int64_t>(frames.size()));
      previous = frame;
    }
  }
}

TEST(TranscriptRunDocument, KeysRunningOutAndARunTimeErrorStillGiveAWholeDocument) {
  struct Case {
    const char* what;
    const char* program;
    const char* keys;
    const char* workdir;
    int status;
    std::size_t frames;
  } cases[] = {
      {"two of heapdemo's four waits answered", "heapdemo", "\n\n", "heapdemo", 1, 4},
      {"eventsim without its file", "eventsim", "", "eventsim/testdata", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path scratch = Scratch("json_ends");
    std::ofstream(scratch / "keys") << c.keys;
    ToolResult result =
        RunTool(SourceRoot() / c.workdir, scratch / "keys", std::string(c.program) + " --json", scratch);
    EXPECT_EQ(result.status, c.status);
    std::optional<JsonValue> document = ParseJson(result.output);
    ASSERT_TRUE(document) << result.output.substr(0, 200);
    EXPECT_EQ((*document)["frames"].items.size(), c.frames);
    EXPECT_EQ((*document)["status"].number, c.status);
    // The end of the raw text is checked too, so a document cut off after its last step cannot
    // pass.
    EXPECT_TRUE(result.output.ends_with(",\"status\":" + std::to_string(c.status) + "}\n"));
  }
}

// ---- Long runs and signals ----

// A started tool with a pipe to its standard input and one from its output.
struct StartedTool {
  pid_t pid;
  // Is -1 when the caller gave StartTool its own input; output likewise. There is then no pipe to
  // close.
  int keys;    // write end of its standard input
  int output;  // read end of its standard output
};

StartedTool StartTool(const fs::path& workdir, const std::vector<std::string>& arguments, int input = -1,
                      int output = -1) {
  int keys[2] = {-1, -1}, out[2] = {-1, -1};
  // Close-on-exec shuts the child's copies of the pipe ends when the tool starts. Without it the
  // tool would hold the write end of its own input, and the end of the keys would not be seen.
  if (input < 0 && pipe2(keys, O_CLOEXEC) != 0) return {-1, -1, -1};
  if (output < 0 && pipe2(out, O_CLOEXEC) != 0) return {-1, -1, -1};
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(workdir.c_str()) != 0) _exit(126);
    // A descriptor made by dup2 does not carry the close-on-exec flag, so standard input and
    // output survive the exec.
    dup2(input >= 0 ? input : keys[0], STDIN_FILENO);
    dup2(output >= 0 ? output : out[1], STDOUT_FILENO);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    // execv takes pointers to non-const characters but leaves the texts unchanged, so the casts
    // are allowed. The strings must live until the exec.
    std::vector<char*> argv{const_cast<char*>(TRANSCRIPT_PROGRAM)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(TRANSCRIPT_PROGRAM, argv.data());
    // Reached when the exec fails. _exit leaves without running the test's exit handlers or
    // flushing its copied output buffers a second time; 127 is what a shell reports for a command
    // not found.
    _exit(127);
  }
  // The parent gives up the child's ends. If it kept them, reading the output would not come to an
  // end, and a write to the keys would find a reader in this very process instead of failing.
  if (keys[0] >= 0) close(keys[0]);
  if (out[1] >= 0) close(out[1]);
  return {pid, keys[1], out[0]};
}

// Reads fd until text has come (true) or the fd ends (false), adding to what.
bool ReadUntil(int fd, std::string& what, std::string_view text) {
  char buffer[4096];
  // The whole text gathered so far is searched, so a match split between two reads is found. Text
  // that is already there gives true without reading.
  while (what.find(text) == std::string::npos) {
    ssize_t count = read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal has neither failed nor reached the end, so it is tried again.
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    what.append(buffer, static_cast<std::size_t>(count));
  }
  return true;
}

TEST(TranscriptTool, ASignalThatEndsItEndsTheRecordedProgramAndTheRunIsStillWhole) {
  // The recorded program's standard input is the tool's: once no process
  // reads it any more, a write to it fails with a broken pipe.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  // Otherwise the write to the broken pipe below would kill the test process instead of returning
  // an error. The old setting is put back at the end of the test.
  sigaction(SIGPIPE, &ignore, &previous);
  struct Case {
    int signal;
    const char* mode;   // the option after the name, or none for the page
    const char* shown;  // what the output holds once weekdays waits for its line
    const char* last;   // how the output ends
  } cases[] = {
      {SIGTERM, "--json", "\"end\":false}", "}\n"},
      {SIGHUP, "", "</section>", "</html>\n"},
      {SIGINT, "--json", "\"end\":false}", "}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    std::vector<std::string> arguments{"weekdays"};
    // The page has no option. Passing an empty argument instead would be refused as wrong usage.
    if (*c.mode) arguments.push_back(c.mode);
    StartedTool tool = StartTool(SourceRoot() / "weekdays", arguments);
    ASSERT_GT(tool.pid, 0);
    std::string output;
    // Waiting for the first frame ensures that the signal arrives in the middle of the run, after
    // the program has started.
    ASSERT_TRUE(ReadUntil(tool.output, output, c.shown));
    ASSERT_EQ(kill(tool.pid, c.signal), 0);
    // Reading to the end before waitpid also keeps the tool from blocking on a full pipe while the
    // test waits for it.
    EXPECT_FALSE(ReadUntil(tool.output, output, std::string(1, '\0')));  // to the end: no output holds a NUL
    int status = 0;
    ASSERT_EQ(waitpid(tool.pid, &status, 0), tool.pid);
    ASSERT_TRUE(WIFEXITED(status));
    // The tool must exit by itself rather than die of the signal, with the status a shell would
    // report: 128 + 15 = 143 for SIGTERM.
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
    EXPECT_TRUE(output.ends_with(c.last)) << output.substr(output.size() - std::min<std::size_t>(output.size(), 200));
    std::string told = "stopped by signal " + std::to_string(c.signal);
    if (*c.mode) {
      EXPECT_TRUE(output.ends_with(",\"status\":" + std::to_string(128 + c.signal) + "}\n"));
      EXPECT_TRUE(ParseJson(output));
    } else {
      EXPECT_NE(output.find("<p class=\"end\" lang=\"en\">The program was " + told), std::string::npos);
    }
    errno = 0;
    // Succeeds as long as any process holds the read end. Failure with EPIPE therefore shows that
    // the tool and the recorded program have both let go of it.
    EXPECT_EQ(write(tool.keys, "kedd\n", 5), -1) << "the recorded program still reads its keys";
    EXPECT_EQ(errno, EPIPE);
    close(tool.keys);
    close(tool.output);
  }
  sigaction(SIGPIPE, &previous, nullptr);
}

TEST(TranscriptTool, AnOutputItCannotWriteEndsTheRunAndTheRecordedProgram) {
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  for (const char* mode : {"", "--json"}) {
    SCOPED_TRACE(*mode ? mode : "page");
    // Writing to this device fails as on a full disk, while opening it succeeds, so the failure
    // comes in the middle of the run.
    int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    std::vector<std::string> arguments{"weekdays"};
    if (*mode) arguments.push_back(mode);
    StartedTool tool = StartTool(SourceRoot() / "weekdays", arguments, -1, full);
    close(full);
    ASSERT_GT(tool.pid, 0);
    int status = 0;
    // No key is sent and the keys' pipe stays open, so the wait returns only if the failed write
    // itself ends the run.
    ASSERT_EQ(waitpid(tool.pid, &status, 0), tool.pid);
    // 73 is kCannotWriteStatus, which tells a failed write from any status of the recorded
    // program.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 73) << status;
    errno = 0;
    EXPECT_EQ(write(tool.keys, "kedd\n", 5), -1) << "the recorded program still reads its keys";
    EXPECT_EQ(errno, EPIPE);
    close(tool.keys);
  }
  sigaction(SIGPIPE, &previous, nullptr);
}

TEST(TranscriptTool, MemoryStaysBoundedWhateverTheRunsLength) {
  // filelist shows a frame for every line it is given: 20,000 lines are
  // 20,000 frames and steps, whose screens alone take 80 MB when held, and
  // held with their markup and records 300 MB and more.
  fs::path scratch = Scratch("long_run");
  {
    // The inner block closes the file, so the keys are complete on disk before the tool opens
    // them.
    std::ofstream keys(scratch / "keys");
    for (int line = 0; line < 20000; ++line) keys << "\n";
  }
  // Blocks freed are held back from reuse under AddressSanitizer; kept few,
  // the peak is the tool's own.
  std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  // The tool inherits this through the environment. Options already set are kept in front, joined
  // by a colon.
  setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "quarantine_size_mb=1").c_str(), 1);
  // 64 MB, less than the screens alone would take if they were held.
  constexpr long kBoundKilobytes = 64 * 1024;
  for (const char* mode : {"", "--json"}) {
    SCOPED_TRACE(*mode ? mode : "page");
    int keys = open((scratch / "keys").c_str(), O_RDONLY | O_CLOEXEC);
    int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::vector<std::string> arguments{"filelist"};
    if (*mode) arguments.push_back(mode);
    // Both descriptors are given, so no pipes are made and nobody has to feed or drain them while
    // the test waits.
    StartedTool tool = StartTool(SourceRoot() / "filelist", arguments, keys, nowhere);
    close(keys);
    close(nowhere);
    ASSERT_GT(tool.pid, 0);
    int status = 0;
    struct rusage usage {};
    // wait4 also returns the resource use of this child, whereas getrusage would mix in the
    // children of earlier tests. On Linux ru_maxrss is in kilobytes, the unit of the bound.
    ASSERT_EQ(wait4(tool.pid, &status, 0, &usage), tool.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;  // the keys run out
    EXPECT_LT(usage.ru_maxrss, kBoundKilobytes) << "peak resident kilobytes";
  }
  // Restores the environment for the tests that follow in this process.
  if (asan.empty())
    unsetenv("ASAN_OPTIONS");
  else
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
}
