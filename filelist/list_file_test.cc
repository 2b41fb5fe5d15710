/*
 * Drives ListFile inside the test process, with a ScriptedHost supplying the keys and keeping the
 * screens shown at each wait. A test writes a list file, queues its path and a carriage return as
 * the answer to the name prompt, starts the lister and then inspects ListWindow, the screen or the
 * keys left over. Keys must be queued before ListFile runs, because it takes them as it goes.
 * Cases that stop the program run as death tests, since a run-time error ends the process.
 */
#include "list_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codepage.h"
#include "runtime.h"
#include "scripted_host.h"

namespace {

// Writes the bytes to a file of that name in this test's folder and gives its path.
std::string ListFileWith(const std::string& name, const std::string& bytes) {
  std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "filelist_test";
  std::filesystem::create_directories(folder);
  std::filesystem::path path = folder / name;
  // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
  // before the lister opens it. A second call with the same name replaces the contents.
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// Starts the program as its main routine does, with these keys.
void StartLister(ScriptedHost& host) {
  AttachConsole(host);
  StartWindowUnit(kListerCreditTitle, kListerCreditForeground);
  ClearWindow();
}

// Row y of a screen between two columns, as its code page 852 bytes.
std::string RowOf(const ScreenBuffer& screen, int y, int from, int to) {
  std::string text;
  for (int x = from; x <= to; ++x)
    text += static_cast<char>(CellAt(screen, x, y).character);
  // For a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text is erased
  // and the row compares equal to "".
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Shows the screen on standard error and ends the process, so that a death
// test can see what the program had on the screen when it stopped.
[[noreturn]] void ShowScreenAndExit(int status) {
  std::fputs(ScreenText().c_str(), stderr);
  // _Exit neither flushes streams nor runs destructors, so the text is pushed out first.
  std::fflush(stderr);
  std::_Exit(status);
}

const std::string kPause = "Nyomj egy gombot a folytatáshoz!"_cp;

}  // namespace

TEST(PageLength, IsTwoFewerThanTheInteriorRowsAndSigned) {
  struct Case {
    std::uint8_t top, bottom;
    std::int32_t length;
  };
  // Rows 5 to 11 leave five interior rows, 6 to 10, and so a length of 3. The last two pairs cover
  // the extremes of a byte: 0 - 255 - 3 must stay -258 and not wrap.
  const Case cases[] = {{5, 11, 3}, {5, 8, 0}, {5, 7, -1}, {5, 6, -2}, {0, 255, 252}, {255, 0, -258}};
  for (const Case& c : cases) EXPECT_EQ(PageLength(c.top, c.bottom), c.length) << int{c.top} << ".." << int{c.bottom};
}

TEST(ListFile, ReadsTheHeaderByItsRules) {
  struct Case {
    const char* what;
    std::string bytes;
    std::uint8_t left, top, right, bottom, background, foreground;
    std::string title;
  };
  // In the second case 266 - 256 is 10, -255 + 256 is 1 and $10E is 270, which leaves 14. Numbers
  // may be spread over lines, and only the rest of the line holding the last one is passed over. A
  // lone LF ends no line: skipping after the 11 runs to the end of the file, so both colours read
  // as 0 and the title is empty.
  const Case cases[] = {
      {"plain", "10 5 40 11\r\n1 14\r\nCím\r\n"_cp, 10, 5, 40, 11, 1, 14, "Cím"_cp},
      {"low eight bits", "266 261 296 267 rest\r\n-255 $10E more\r\nT\r\n", 10, 5, 40, 11, 1, 14, "T"},
      {"numbers over several lines", "10\r\n\r\n 5\t40\r\n11 x\r\n1\r\n14 y\r\nT\r\n", 10, 5, 40, 11, 1, 14, "T"},
      {"title cut to 78", "1 1 80 25\r\n0 7\r\n" + std::string(100, 'w') + "\r\n", 1, 1, 80, 25, 0, 7,
       std::string(78, 'w')},
      {"lines ended by LF alone", "10 5 40 11\n1 14\nTitle\nline\n", 10, 5, 40, 11, 0, 0, ""},
      {"no line end after the title", "10 5 40 11\r\n1 14\r\nLast", 10, 5, 40, 11, 1, 14, "Last"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHost host;
    host.Type(ListFileWith("header.lst", c.bytes) + "\r");
    StartLister(host);
    ListFile();
    EXPECT_EQ(std::tie(ListWindow.Left, ListWindow.Top, ListWindow.Right, ListWindow.Bottom,
                       ListWindow.Background, ListWindow.Foreground),
              std::tie(c.left, c.top, c.right, c.bottom, c.background, c.foreground));
    EXPECT_EQ(ListWindow.Title.str(), c.title);
    EXPECT_TRUE(Aktiv(ListWindow));
    EXPECT_EQ(host.presents, 1) << "nothing listed, so no pause";
    // The frame carries the second colour number in the high four bits of its attribute, so 14
    // gives 0xE0.
    EXPECT_EQ(CellAt(c.left, c.top).attribute, c.foreground * 16) << "the window is on the screen";
  }
}

TEST(ListFile, ListsAPageThenThePauseLineLeavingTheLastRowEmpty) {
  std::string bytes = "10 5 50 11\r\n1 14\r\nLista\r\n";
  for (int i = 1; i <= 7; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  ScriptedHost host;
  host.Type(ListFileWith("seven.lst", bytes) + "\rxy");
  StartLister(host);
  ListFile();

  ASSERT_EQ(host.shown.size(), 3u) << "the name's line input and two pauses";
  const ScreenBuffer& first = host.shown[1];
  const std::string first_page[] = {"line 1", "line 2", "line 3", kPause, ""};
  // The frame stands on columns 10 and 50 and rows 5 and 11, so columns 11 to 49 of rows 6 to 10
  // are the interior.
  for (int row = 0; row < 5; ++row) EXPECT_EQ(RowOf(first, 6 + row, 11, 49), first_page[row]) << row;
  // The buffer counts from 0: this is row 6, column 11, the first interior cell.
  EXPECT_EQ(first[5 * 80 + 10].attribute, 0x1E) << "yellow on blue";
  const ScreenBuffer& second = host.shown[2];
  // Once the first page is full every line scrolls the window up by one row.
  const std::string second_page[] = {"line 4", "line 5", "line 6", kPause, ""};
  for (int row = 0; row < 5; ++row) EXPECT_EQ(RowOf(second, 6 + row, 11, 49), second_page[row]) << row;
  EXPECT_EQ(ScreenRow(9).substr(10), "line 7");
  EXPECT_EQ(host.KeysLeft(), 0u);
}

TEST(ListFile, PausesAfterAsManyLinesAsThePageLengthsMagnitude) {
  struct Case {
    const char* header;
    int lines, pauses;
  };
  // A remainder is zero for the same counts whatever the divisor's sign, so a length of -1 pauses
  // at every line and -2 at every second one. The count restarts after each pause.
  const Case cases[] = {
      {"10 5 40 11", 9, 3},  // 3 lines a page
      {"10 5 40 7", 4, 4},   // Bottom - Top = 2: one interior row, a pause after every line
      {"10 5 40 6", 4, 2},   // Bottom - Top = 1: no interior, a pause after every second line
      {"1 1 80 25", 30, 1},  // 21 lines a page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    std::string bytes = std::string(c.header) + "\r\n3 0\r\n\r\n";
    for (int i = 1; i <= c.lines; ++i) bytes += "l" + std::to_string(i) + "\r\n";
    ScriptedHost host;
    // Ten spare keys are more than any case uses, so the number missing afterwards is the number
    // of pauses.
    host.Type(ListFileWith("pages.lst", bytes) + "\r" + std::string(10, 'k'));
    StartLister(host);
    ListFile();
    EXPECT_EQ(10 - host.KeysLeft(), static_cast<std::size_t>(c.pauses));
  }
}

TEST(ListFile, GivesTheSecondCodeOfAnExtendedKeyToTheNextPause) {
  std::string bytes = "10 5 50 11\r\n1 14\r\n\r\n";
  for (int i = 1; i <= 6; ++i) bytes += "l" + std::to_string(i) + "\r\n";
  ScriptedHost host;
  // Six lines at three a page make two pauses, but only one key is pressed. An extended key yields
  // two codes: the first pause takes one and leaves the scan code pending, and the second pause
  // takes that without waiting.
  host.Type(ListFileWith("extended.lst", bytes) + "\r").Extended(scan::kDown);
  StartLister(host);
  ListFile();
  EXPECT_EQ(host.KeysLeft(), 0u) << "one press ended both pauses";
  EXPECT_FALSE(TheConsole().pending_scan.has_value());
}

TEST(ListFile, CountsAWrappedLineOnceAndCutsLinesAt255) {
  // The interior is 78 columns wide, so the 255 characters kept fill three rows (234) and 21 cells
  // of a fourth. The remaining 45 are passed over with the line end and must not show up as a line
  // of their own.
  std::string bytes = "1 1 80 25\r\n0 7\r\n\r\n" + std::string(300, 'a') + "\r\nnext\x1a\r\nafter Ctrl-Z\r\n";
  ScriptedHost host;
  host.Type(ListFileWith("wide.lst", bytes) + "\r");
  StartLister(host);
  ListFile();
  for (int y = 2; y <= 4; ++y) EXPECT_EQ(ScreenRow(y), " " + std::string(78, 'a')) << y;
  EXPECT_EQ(ScreenRow(5), " " + std::string(255 - 3 * 78, 'a'));
  EXPECT_EQ(ScreenRow(6), " next");
  EXPECT_EQ(ScreenRow(7), "") << "the listing ends at the Ctrl-Z";
  EXPECT_EQ(host.presents, 1);
}

TEST(ListFile, ShowsControlBytesOfTheFileAsCharacters) {
  // The bell is a separate literal because a hex escape would swallow the b of "<bell" as another
  // digit. The zero byte is added as a one-character string, since a plain literal would end at
  // it.
  std::string bytes = std::string("10 5 70 11\r\n1 14\r\n\r\n\x1b[2J\x1b]0;x") + '\x07' + "<bell" +
                      std::string(1, '\0') + "nul>\r\n";
  ScriptedHost host;
  host.Type(ListFileWith("controls.lst", bytes) + "\r");
  StartLister(host);
  ListFile();
  // The explicit length of 19 keeps the comparison going past the zero byte; the bell is absent
  // from the expected text.
  EXPECT_EQ(ScreenRow(6).substr(10), std::string("\x1b[2J\x1b]0;x<bell\0nul>", 19));
  EXPECT_EQ(GlyphsUtf8(ScreenRow(6).substr(10, 5)), "←[2J←");
  EXPECT_EQ(host.beeps, 1) << "the bell rings and takes no cell";
}

TEST(ListFile, AsksAgainForANameThatDoesNotOpen) {
  std::string folder = ListFileWith("good.lst", "50 15 79 24\r\n2 15\r\nJó\r\nsor\r\n"_cp);
  // Cutting at the last slash leaves the folder itself, which is both the base of the other names
  // and one of the names tried.
  folder.erase(folder.rfind('/'));
  ScriptedHost host;
  // Each attempt takes two rows, one for the prompt and one for the typed name, so the four
  // prompts stand on rows 2, 4, 6 and 8. The list window starts at row 15 and leaves them visible.
  host.Type(folder + "/missing.lst\r" + folder + "/no/such/dir.lst\r" + folder + "\r" + folder + "/good.lst\r");
  StartLister(host);
  ListFile();
  const std::string prompt = " A listázandó file neve:"_cp;
  EXPECT_EQ(ScreenRow(2), prompt);
  EXPECT_EQ(ScreenRow(3), " " + folder + "/missing.lst");
  EXPECT_EQ(ScreenRow(4), prompt);
  EXPECT_EQ(ScreenRow(6), prompt) << "a missing folder";
  EXPECT_EQ(ScreenRow(7), " " + folder) << "a folder itself";
  EXPECT_EQ(ScreenRow(8), prompt);
  EXPECT_EQ(ScreenRow(9), " " + folder + "/good.lst");
  EXPECT_EQ(ScreenRow(10), "");
  EXPECT_EQ(ListWindow.Title.str(), "Jó"_cp);
  EXPECT_EQ(IoResult(), 0) << "no error left pending";
}

TEST(OpenListFile, GivesTheOpenResultAndLeavesNoErrorPending) {
  std::string good = ListFileWith("open.lst", "x");
  TextFile file;
  EXPECT_TRUE(OpenListFile(file, good));
  CloseText(file);
  EXPECT_FALSE(OpenListFile(file, good + ".missing"));
  // OpenListFile has already taken the error code with its own IoResult call, so this second call
  // finds 0. An error still pending would surface at a later, unrelated check.
  EXPECT_EQ(IoResult(), 0);
  EXPECT_FALSE(OpenListFile(file, testing::TempDir()));
  EXPECT_EQ(IoResult(), 0);
}

TEST(ListFileDeathTest, StopsOnTheFaultsOfAListFile) {
  struct Case {
    const char* what;
    std::string bytes;
    int status;
    const char* screen;  // what the screen shows as the program stops
  };
  // An empty file gives no read error: its numbers come out as 0, and it is Letrehoz that refuses
  // them. A frame over columns 10 to 15 is six wide, too narrow for the eight characters of "Too
  // wide". In the last case 8 - 5 - 3 is 0, and the stop comes only after the first line has been
  // written, so that line must precede the error text.
  const Case cases[] = {
      {"an empty file", "", 201, "Runtime error 201 at Letrehoz"},
      {"no integer in line 1", "10 5 40 x1\r\n1 14\r\nT\r\n", 106, "Runtime error 106 at "},
      {"no integer in line 2", "10 5 40 11\r\n1 1a\r\nT\r\n", 106, "Runtime error 106 at "},
      {"a right edge off the screen", "10 5 81 11\r\n1 14\r\nT\r\n", 201, "Runtime error 201 at Letrehoz"},
      {"a frame colour above 15", "10 5 40 11\r\n1 16\r\nT\r\n", 201, "Runtime error 201 at Letrehoz"},
      {"an interior colour above 15", "10 5 40 11\r\n16 1\r\nT\r\n", 201, "Runtime error 201 at Letrehoz"},
      {"a title wider than the frame", "10 5 15 11\r\n1 14\r\nToo wide\r\n", 201, "Runtime error 201 at Letrehoz"},
      // Without an interior the line and the stop land in the credit window, where both stay visible.
      {"a page length of 0", "40 5 41 8\r\n1 14\r\nT\r\nthe only line\r\nnever listed\r\n", 200,
       "the only line.*Runtime error 200 at ListFile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = ListFileWith("fault.lst", c.bytes);
    // The block runs in a child process, so the stop hook and the console attached there do not
    // reach later cases. The pattern is matched against the child's standard error, where the hook
    // puts the screen.
    EXPECT_EXIT(
        {
          SetStopHookForTesting(ShowScreenAndExit);
          ScriptedHost host;
          host.Type(path + "\rkeys");
          StartLister(host);
          ListFile();
        },
        testing::ExitedWithCode(c.status), c.screen);
  }
}

// The file does open, so the name is not asked for again and the failure has to come from reading
// the header.
TEST(ListFileDeathTest, StopsWithTheReadErrorOfAFileThatCannotBeRead) {
  // Reading this file's first bytes fails on Linux: nothing is mapped there.
  EXPECT_EXIT(
      {
        ScriptedHost host;
        host.Type("/proc/self/mem\r");
        StartLister(host);
        ListFile();
      },
      testing::ExitedWithCode(100), "Runtime error 100 at ");
}

// The first carriage return alone is the empty name, which opens standard input; the four entries
// after it serve as the header's two number lines, the title and one listed line. Rows 15 to 24
// give six lines a page, so no pause comes in between.
TEST(ListFileDeathTest, ReadsTheHeaderAndLinesFromTheKeyboardForAnEmptyName) {
  // The keyboard has no end of file: the listing goes on until the keys run out.
  EXPECT_EXIT(
      {
        SetStopHookForTesting(ShowScreenAndExit);
        ScriptedHost host;
        host.Type("\r50 15 79 24\r1 14\rBill\rtyped line\r");
        StartLister(host);
        ListFile();
      },
      testing::ExitedWithCode(1), "Bill.*typed line");
}
