/*
 * Checks the way from a recording to readable output: running a child and collecting its bytes,
 * cutting bytes into records, and rendering a Transcript as an HTML page or as SVG pictures with a
 * closing sentence. OneFrame supplies the blank transcript that the rendering tests alter before
 * they search the produced text for exact fragments. The reader tests feed encoded records in
 * pieces and compare them with what NotedRecords encodes again. The child test writes small shell
 * scripts and runs them.
 */
#include "transcript.h"

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "child_run.h"
#include "recording_reader.h"
#include "html_page.h"
#include "svg_files.h"
#include "svg_frame.h"

namespace {

// Each cell gets a blank in attribute 0x07, which the page shows as classes f7 b0, so a test sets
// just the cells it looks for.
Transcript OneFrame() {
  Transcript transcript{"weekdays", {FrameRecord{}}, ProgramEnd{}};
  transcript.frames[0].screen.fill(ScreenCell{' ', 0x07});
  return transcript;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search resumes one character after each hit, so overlapping occurrences count too: "aa" is
  // found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

TEST(TranscriptEnd, SaysHowTheProgramEndedWithItsMessages) {
  struct Case {
    ProgramEnd end;
    const char* text;
    int status;
  } cases[] = {
      {{0, 0, ""}, "The program ended normally (exit status 0).", 0},
      {{1, 0, "weekdays: standard input ended while the program waited for a key\n"},
       "The program ended with exit status 1.\nweekdays: standard input ended while the program waited for a key", 1},
      {{106, 0, "Runtime error 106 at ReadEvents\n"}, "The program ended with exit status 106.\nRuntime error 106 at ReadEvents",
       106},
      {{0, SIGSEGV, ""}, "The program was stopped by signal 11 (Segmentation fault).", 139},
  };
  for (const Case& c : cases) {
    // The messages follow on a new line, without their own final newline; with no messages the
    // sentence stands alone.
    EXPECT_EQ(EndText(c.end), c.text);
    // An end by signal becomes 128 plus the signal number, as shells report it: 128 + 11 = 139.
    EXPECT_EQ(ExitStatusOf(c.end), c.status) << c.text;
  }
}

TEST(TranscriptEnd, MessagesAreEscapedAndKeptValidText) {
  struct Case {
    std::string text, escaped;
  } cases[] = {
      {"a<b>&\"c\"", "a&lt;b&gt;&amp;&quot;c&quot;"},
      {"ő ű\tx\n", "ő ű\tx\n"},
      {"\x1b[31m\x7f", "\uFFFD[31m\uFFFD"},
      {"\xff\xc3(\xed\xa0\x80", "\uFFFD\uFFFD(\uFFFD\uFFFD\uFFFD"},
      {"\xe2\x94", "\uFFFD\uFFFD"},
  };
  // Tab and newline pass, while other control bytes become U+FFFD. Invalid UTF-8 is replaced byte
  // by byte: 0xC3 before "(" costs one mark and keeps the "(", and the encoded surrogate ED A0 80
  // gives three.
  for (const Case& c : cases) EXPECT_EQ(EscapedText(c.text), c.escaped) << c.text;
}

TEST(TranscriptPage, EveryFrameHasTwentyFiveRowsAndTheEndFollowsTheLast) {
  Transcript transcript = OneFrame();
  transcript.frames.push_back(transcript.frames[0]);
  transcript.frames[1].final = true;
  transcript.frames[0].cursor_shown = true;
  // Cursor positions count from 1, so column 3 leaves two blanks before the cursor's span in the
  // row expected below.
  transcript.frames[0].cursor_x = 3;
  transcript.frames[0].cursor_y = 25;
  // 0x9E splits into blink (top bit), background 1 (next three bits) and foreground 14 (low four
  // bits), hence the classes f14 b1 blink.
  transcript.frames[1].screen[0] = {'<', 0x9E};
  transcript.end = {1, 0, "x & y\n"};
  std::string page = HtmlPage(transcript);
  EXPECT_EQ(Count(page, "<section class=\"frame\""), 2u);
  EXPECT_EQ(Count(page, "<div class=\"row\">"), 50u);
  EXPECT_EQ(Count(page, "<span class=\"cursor\">"), 1u);
  EXPECT_NE(page.find("<div class=\"row\"><span class=\"f7 b0\">  <span class=\"cursor\"> </span>"), std::string::npos);
  EXPECT_NE(page.find("<div class=\"row\"><span class=\"f14 b1 blink\">&lt;</span>"), std::string::npos);
  EXPECT_NE(page.find("Frame 2, the final screen"), std::string::npos);
  std::size_t end = page.find("<p class=\"end\" lang=\"en\">The program ended with exit status 1.\nx &amp; y</p>");
  EXPECT_NE(end, std::string::npos);
  // The last closing section tag belongs to the final frame, so the end sentence has to stand
  // outside and after all frames.
  EXPECT_GT(end, page.rfind("</section>"));
  EXPECT_EQ(page.find("src="), std::string::npos) << "the page needs no other file";
  EXPECT_EQ(page.find("href="), std::string::npos) << "the page needs no other file";
}

TEST(TranscriptPage, ItsScriptsAndStylesEndOnlyWhereTheirElementsDo) {
  Transcript transcript = OneFrame();
  for (int x = 0; x < 9; ++x) transcript.frames[0].screen[static_cast<std::size_t>(x)].character =
      static_cast<std::uint8_t>("</script>"[x]);
  std::string page = HtmlPage(transcript);
  // The screen now holds a closing script tag as text. If it reached the page unescaped, the
  // browser would end the script there and the two counts would differ.
  EXPECT_EQ(Count(page, "<script"), Count(page, "</script>"));
  EXPECT_EQ(Count(page, "<style"), Count(page, "</style>"));
  EXPECT_EQ(Count(page, "<!--"), 0u);
  // The quote right after the tag shows that the row's trailing blanks are dropped from the JSON.
  EXPECT_NE(page.find("\"rows\":[\"\\u003c/script>\""), std::string::npos);
  EXPECT_NE(page.find("<aside id=\"structure\"></aside>"), std::string::npos);
  EXPECT_NE(page.find("modules['web/panel/panel.js'] = "), std::string::npos) << "the panel's script is inlined";
  // Its program's layout, before the script that finds it, and no other program's.
  EXPECT_LT(page.find("var programLayout = "), page.find("modules['web/panel/panel.js'] = "));
  // The layout is chosen by the transcript's program name, which OneFrame sets to "weekdays".
  EXPECT_NE(page.find("modules['weekdays/layout.js'] = "), std::string::npos);
  EXPECT_EQ(page.find("modules['heapdemo/layout.js'] = "), std::string::npos);

  struct Case {
    const char* json;
    const char* safe;
  } cases[] = {
      {R"({"label":"a<b","x":"</script>"})", R"({"label":"a\u003cb","x":"\u003c/script>"})"},
      {R"(["\\u003c","<!--"])", R"(["\\u003c","\u003c!--"])"},
      {"{}", "{}"},
  };
  // Only a literal "<" is rewritten. The second case already holds an escaped backslash followed
  // by u003c, and that must stay as it is, or the string would change its meaning.
  for (const Case& c : cases) EXPECT_EQ(ScriptSafeJson(c.json), c.safe) << c.json;
}

TEST(TranscriptPicture, BackgroundsAreRunsAndEveryGlyphSitsInItsCell) {
  Transcript transcript = OneFrame();
  FrameRecord& frame = transcript.frames[0];
  // Index 80 + x is the second row, columns 11 to 15. 0xCE means blink, background 4 and
  // foreground 14.
  for (int x = 10; x < 15; ++x) frame.screen[static_cast<std::size_t>(80 + x)] = {'&', 0xCE};
  frame.screen[0] = {0xC9, 0x07};
  frame.cursor_shown = true;
  frame.cursor_x = 80;
  frame.cursor_y = 25;
  std::string svg = SvgFrame(transcript, 0);
  EXPECT_EQ(Count(svg, "<text "), 25u);
  EXPECT_EQ(Count(svg, "<rect "), 3u);  // the black screen, the one run, the cursor
  // Cells are 10 wide and 19 high, so column index 10 of row index 1 starts at x 100, y 19, and
  // five equal backgrounds merge into a width of 50.
  EXPECT_NE(svg.find("<rect x=\"100\" y=\"19\" width=\"50\" height=\"19\" fill=\"#aa0000\"/>"), std::string::npos);
  // Each glyph has its own x, which keeps the columns aligned whatever width the font gives a
  // character.
  EXPECT_NE(svg.find("<tspan x=\"100 110 120 130 140\" fill=\"#ffff55\" class=\"blink\">&amp;&amp;&amp;&amp;&amp;</tspan>"),
            std::string::npos);
  EXPECT_NE(svg.find("<text y=\"15\"><tspan x=\"0 10 20 30"), std::string::npos);
  EXPECT_NE(svg.find(">╔ "), std::string::npos);
  // Column 80 starts at 79 * 10 = 790. Row 25 starts at 24 * 19 = 456, and the cursor bar lies 16
  // below that, at 472.
  EXPECT_NE(svg.find("<rect class=\"cursor blink\" x=\"790\" y=\"472\" width=\"10\" height=\"2\" fill=\"#aaaaaa\"/>"),
            std::string::npos);
  EXPECT_NE(svg.find("<desc class=\"end\">The program ended normally"), std::string::npos);
}

TEST(TranscriptPicture, FilesAreNumberedWithAtLeastThreeDigits) {
  // The index counts from 0 and the file number from 1. The frame count sets the width, so 1000
  // frames need four digits and the names still sort in order.
  EXPECT_EQ(SvgFileName("heapdemo", 0, 5), "heapdemo-001.svg");
  EXPECT_EQ(SvgFileName("heapdemo", 41, 999), "heapdemo-042.svg");
  EXPECT_EQ(SvgFileName("heapdemo", 41, 1000), "heapdemo-0042.svg");
}

TEST(ChildRun, CollectsOutputMessagesAndHowTheChildEnded) {
  struct Case {
    const char* script;
    std::string recording, messages;
    int status, signal;
  } cases[] = {
      {"printf 'frame'; printf 'oops\\n' >&2; exit 3", "frame", "oops\n", 3, 0},
      {"head -c 200000 /dev/zero", std::string(200000, '\0'), "", 0, 0},
      {"kill -TERM $$", "", "", 0, SIGTERM},
  };
  // The process id keeps test processes running at the same time from overwriting each other's
  // script.
  std::filesystem::path script = std::filesystem::path(testing::TempDir()) / ("child_run_test_" + std::to_string(getpid()) + ".sh");
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing when it is run.
    std::ofstream(script) << "#!/bin/sh\n" << c.script << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::string error, recording;
    // Output may arrive in several pieces, so the callback appends. The 200000 zero bytes also
    // show that nothing treats a zero as the end of the text.
    std::optional<ProgramEnd> end = RunChild(script.string(), [&recording](std::string_view bytes) {
      recording += bytes;
      return true;
    }, error);
    ASSERT_TRUE(end) << error;
    EXPECT_EQ(recording, c.recording) << c.script;
    EXPECT_EQ(end->messages, c.messages) << c.script;
    EXPECT_EQ(end->status, c.status) << c.script;
    EXPECT_EQ(end->signal, c.signal) << c.script;
  }
  std::filesystem::remove(script);
  std::string error;
  EXPECT_FALSE(RunChild("/nonexistent/recording", [](std::string_view) { return true; }, error));
  EXPECT_EQ(error, "cannot run /nonexistent/recording: No such file or directory");
}

namespace {

// Notes what a reader hands on, and says stop after a given number of records.
class NotedRecords : public RecordListener {
 public:
  explicit NotedRecords(std::size_t stop_after = SIZE_MAX) : stop_after_(stop_after) {}
  bool Frame(const FrameRecord& frame) override {
    // Encoding the record again lets a test compare whole records with the bytes it fed in.
    noted.push_back(EncodeFrameRecord(frame));
    // The record is noted before the answer is given: with stop_after 2 the second call still
    // stores its record, then returns false.
    return noted.size() < stop_after_;
  }
  bool Step(std::string_view step) override {
    noted.push_back(EncodeStepRecord(step));
    return noted.size() < stop_after_;
  }
  std::vector<std::string> noted;

 private:
  std::size_t stop_after_;
};

}  // namespace

TEST(RecordingReader, ReadsTheRecordsOfARecordingCutAnywhere) {
  FrameRecord wait = OneFrame().frames[0], end = wait;
  wait.cursor_shown = true;
  wait.cursor_x = 12;
  // A newline as a cell's character must be read as screen data, not as the end of a line.
  wait.screen[5] = {'\n', 0x1F};
  end.final = true;
  // The empty step and the one of 70000 bytes are the extremes; the long one exceeds the 65536
  // piece and so has to be joined from several feeds.
  std::vector<std::string> records = {EncodeStepRecord("{\"label\":\"InitFreeList()\"}"), EncodeFrameRecord(wait),
                                      EncodeStepRecord(""), EncodeStepRecord(std::string(70000, 'x')),
                                      EncodeFrameRecord(end)};
  std::string recording;
  for (const std::string& record : records) recording += record;
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4001}, std::size_t{65536}, recording.size()}) {
    SCOPED_TRACE(piece);
    NotedRecords noted;
    RecordingReader reader(noted);
    for (std::size_t at = 0; at < recording.size(); at += piece)
      EXPECT_TRUE(reader.Feed(std::string_view(recording).substr(at, piece)));
    EXPECT_EQ(noted.noted, records);
    EXPECT_FALSE(reader.Incomplete());
  }
}

TEST(RecordingReader, StopsAtARecordCutShortOrGarbledAndWhenTold) {
  std::string step = EncodeStepRecord("{}"), frame = EncodeFrameRecord(OneFrame().frames[0]);
  struct Case {
    const char* what;
    std::string recording;
    std::size_t records;
    bool incomplete;
  } cases[] = {
      {"a frame cut short", step + frame.substr(0, 100), 1, true},
      {"a step cut short", step + step.substr(0, 8), 1, true},
      {"a step longer than it says", step + "step 2\n{}}\n" + step, 1, true},
      {"a header no record has", step + "frame wait 1 1 blinking\n" + frame, 1, true},
      {"bytes that begin no record", "hello" + step, 0, true},
      {"a length written with a leading zero", "step 02\n{}\n", 0, true},
      {"nothing", "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NotedRecords noted;
    RecordingReader reader(noted);
    EXPECT_TRUE(reader.Feed(c.recording));
    EXPECT_TRUE(reader.Feed(step));  // nothing after the fault counts
    // A faulty recording yields just the records before the fault. The empty one is no fault, so
    // the step fed afterwards is read and adds one.
    EXPECT_EQ(noted.noted.size(), c.records + (c.incomplete ? 0 : 1));
    EXPECT_EQ(reader.Incomplete(), c.incomplete);
  }
  NotedRecords stopping(2);
  RecordingReader reader(stopping);
  // Feed returns false only because the listener said stop, unlike the garbled cases above, where
  // it stays true. The third record is not handed on, and later feeds are refused too.
  EXPECT_FALSE(reader.Feed(step + frame + step));
  EXPECT_FALSE(reader.Feed(step));
  EXPECT_EQ(stopping.noted.size(), 2u);
}
