/*
 * Checks console output and text input against fixed bytes, keys and results. Output tests compare
 * screen rows, file tests write exact bytes into a scratch directory and read them back, and
 * keyboard tests feed typed keys through a scripted host. The keyboard buffer and the pending
 * error code outlive a single test, so they are reset before use. A failed operation ends the
 * program unless an IoChecksSuspended object is alive, which is why tests of failing input either
 * create one or expect the exit.
 */
#include "text_io.h"

#include <fstream>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "codepage.h"
#include "run_error.h"
#include "scripted_host.h"

namespace {

namespace fs = std::filesystem;

// The console afresh on host, with nothing typed ahead and no error pending.
void StartAfresh(ScriptedHost& host) {
  StartConsole(host);
  // KeyboardInput gives the same object on every call, so a line left over from an earlier test
  // would be read before the new host's keys.
  KeyboardInput().buffer.clear();
  KeyboardInput().position = 0;
  // Called for its effect: taking the code clears it, and a pending one would make later reads do
  // nothing.
  IoResult();
}

// Each test works in a fresh directory of its own.
class TextFileTest : public testing::Test {
 protected:
  void SetUp() override {
    StartAfresh(host);
    // The process id and the test name keep runs that go on at the same time apart.
    directory = fs::temp_directory_path() /
                ("text_io_test_" + std::to_string(getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(directory);
    previous = fs::current_path();
    fs::current_path(directory);
  }
  void TearDown() override {
    // The process leaves the directory before it is deleted; otherwise the next test would start
    // in a current directory that no longer exists.
    fs::current_path(previous);
    fs::remove_all(directory);
  }

  // Opens a file holding exactly the given bytes.
  TextFile& Holding(std::string_view bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before OpenText. Binary mode keeps CR, LF and Ctrl-Z as given.
    std::ofstream("data.txt", std::ios::binary) << bytes;
    OpenText(file, "data.txt");
    return file;
  }

  ScriptedHost host;
  TextFile file;
  fs::path directory, previous;
};

}  // namespace

TEST(Output, FieldWidthsPadOnTheLeftOnly) {
  EXPECT_EQ(Padded("abc", 6), "   abc");
  EXPECT_EQ(Padded("abc", 2), "abc");
  EXPECT_EQ(Padded("abc", 0), "abc");
  EXPECT_EQ(IntegerText(-42, 5), "  -42");
  EXPECT_EQ(IntegerText(7), "7");
  ScriptedHost host;
  StartAfresh(host);
  // The first four writes share row 1 as "  ab", " -3", " x" and "!"; only the line end after the
  // last moves on to row 2.
  Write("ab", 4);
  WriteInteger(-3, 3);
  WriteChar('x', 2);
  WriteLine("!");
  Write("next");
  EXPECT_EQ(ScreenRow(1), "  ab -3 x!");
  EXPECT_EQ(ScreenRow(2), "next");
}

TEST(Integers, TokensParseByTheRules) {
  // Hexadecimal digits may fill all 32 bits and are then taken as a signed pattern, so $FFFFFFFF
  // is -1, while decimal 2147483648 is refused for passing INT32_MAX.
  struct Case {
    const char* token;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"12", 12},           {"+7", 7},          {"-3", -3},
      {"007", 7},           {"$FF", 255},       {"$ff", 255},
      {"-$10", -16},        {"$FFFFFFFF", -1},  {"$80000000", INT32_MIN},
      {"2147483647", INT32_MAX},                {"-2147483648", INT32_MIN},
      {"2147483648", {}},   {"$100000000", {}}, {"12a", {}},
      {"+", {}},            {"$", {}},          {"-", {}},
      {"1.5", {}},          {"$G", {}},         {"--1", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.token), c.value) << c.token;
}

TEST_F(TextFileTest, NumbersPassBlanksAndLineEndsThenTakeOneToken) {
  // The token -7 ends at the CR, and the next read passes that CR LF like blanks, so $1F is
  // reached without a SkipLine.
  TextFile& f = Holding(" \t\r\n\r\n  42 -7\r\n$1F\r\n");
  EXPECT_EQ(ReadInteger(f), 42);
  EXPECT_EQ(ReadInteger(f), -7);
  EXPECT_EQ(ReadInteger(f), 31);
  EXPECT_EQ(ReadInteger(f), 0) << "nothing left gives 0";
  EXPECT_EQ(IoResult(), 0) << "and no error";
  EXPECT_TRUE(EndOfFile(f));
}

TEST_F(TextFileTest, NumberReadingStopsAtCtrlZ) {
  // Ctrl-Z is code 26, below the blank, yet it is not passed over like the other low codes, so the
  // 5 behind it is never reached.
  TextFile& f = Holding("  \x1a 5\r\n");
  EXPECT_EQ(ReadInteger(f), 0);
  EXPECT_EQ(IoResult(), 0);
  EXPECT_TRUE(EndOfFile(f));
}

TEST_F(TextFileTest, AnIntegerTokenIsAtMost32Characters) {
  // The 32 zeros fill the first token, which leaves "17 9" for the next two reads.
  TextFile& f = Holding(std::string(32, '0') + "17 9");
  EXPECT_EQ(ReadInteger(f), 0);
  EXPECT_EQ(ReadInteger(f), 17) << "the 33rd character stays unread";
  EXPECT_EQ(ReadInteger(f), 9);
}

TEST_F(TextFileTest, AnInvalidNumberLeavesError106AndTheRestOfTheLine) {
  IoChecksSuspended checks_off;
  TextFile& f = Holding("abc 7\r\n8\r\n");
  // Takes "abc" and leaves " 7" in the line; the pending error then blocks the next two calls
  // until IoResult takes it.
  EXPECT_EQ(ReadInteger(f), 0);
  EXPECT_EQ(ReadInteger(f), 0) << "nothing happens while the error is pending";
  SkipLine(f);
  EXPECT_EQ(IoResult(), 106);
  EXPECT_EQ(IoResult(), 0) << "taking the result clears it";
  EXPECT_EQ(ReadInteger(f), 7) << "the skip did nothing while the error was pending";
}

TEST(TextFileDeathTest, AnUncheckedErrorStopsTheProgram) {
  ScriptedHost host;
  host.Type("12x\r");
  StartAfresh(host);
  // The read runs in a child process, so its exit does not end the test run. The x belongs to the
  // token because its code is above 32.
  EXPECT_EXIT(ReadInteger(KeyboardInput()), testing::ExitedWithCode(106), "Runtime error 106 at ");
}

TEST_F(TextFileTest, StringsStopAtTheLineEndWithoutPassingIt) {
  TextFile& f = Holding("abcdef\r\nsecond\rthird\nstill third\r\n\r\nlast\x1agone");
  EXPECT_EQ(ReadString(f, 3), "abc");
  EXPECT_EQ(ReadString(f, 255), "def");
  EXPECT_EQ(ReadString(f, 255), "") << "a string read never passes the line end";
  SkipLine(f);
  EXPECT_EQ(ReadString(f, 255), "second");
  SkipLine(f);
  EXPECT_EQ(ReadString(f, 255), "third\nstill third") << "LF alone ends nothing";
  // The first skip ends the line just read, the second passes the empty line after it.
  SkipLine(f);
  SkipLine(f);
  EXPECT_FALSE(EndOfFile(f));
  EXPECT_EQ(ReadString(f, 255), "last");
  EXPECT_TRUE(EndOfFile(f)) << "Ctrl-Z ends the file";
  // Skipping does not get past Ctrl-Z either, so "gone" stays out of reach.
  SkipLine(f);
  EXPECT_EQ(ReadString(f, 255), "");
  CloseText(f);
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(TextFileTest, SkipLineTakesAnLfOnlyRightAfterTheCr) {
  // The first skip ends at the first CR because another CR follows it, the second takes CR LF
  // together, and the third leaves the extra LF as text.
  TextFile& f = Holding("a\r\r\nb\r\n\nc");
  SkipLine(f);
  EXPECT_EQ(ReadString(f, 9), "");
  SkipLine(f);
  EXPECT_EQ(ReadString(f, 9), "b");
  SkipLine(f);
  EXPECT_EQ(ReadString(f, 9), "\nc");
}

TEST_F(TextFileTest, LongFilesAreReadAcrossBufferRefills) {
  // The lines come to 198890 bytes, and numbers of one to five digits keep the line ends from
  // falling at regular offsets.
  std::string bytes;
  for (int i = 0; i < 30000; ++i) bytes += std::to_string(i) + "\r\n";
  TextFile& f = Holding(bytes);
  std::int64_t sum = 0;
  while (!EndOfFile(f)) {
    sum += ReadInteger(f);
    SkipLine(f);
  }
  EXPECT_EQ(sum, 30000LL * 29999 / 2);
}

TEST_F(TextFileTest, OpenFailuresGiveTheirCodes) {
  IoChecksSuspended checks_off;
  fs::create_directory("dir");
  // Opening a FIFO for reading normally blocks until a writer comes, so it has to be refused
  // without waiting for one.
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  // A missing directory gives 3, a missing name in an existing directory 2. The name with a zero
  // byte is built with its length, since a plain literal would end at that byte.
  struct Case {
    std::string name;
    int code;
  } cases[] = {{"missing.txt", 2},          {"nodir/file.txt", 3}, {"dir", 5},
               {"dir/missing", 2},          {std::string("a\0b", 3), 2},
               {"fifo", 5},                 {"/dev/zero", 5}};
  for (const Case& c : cases) {
    TextFile f;
    OpenText(f, c.name);
    EXPECT_EQ(IoResult(), c.code) << c.name;
    EXPECT_FALSE(f.is_open) << c.name;
  }
  TextFile never_opened;
  CloseText(never_opened);
  EXPECT_EQ(IoResult(), 103);
  ReadString(never_opened, 5);
  EXPECT_EQ(IoResult(), 104);
}

TEST_F(TextFileTest, TypedNamesInCodePage852OpenTheirUtf8Spelling) {
  std::ofstream("fájl.txt") << "5\r\n";
  // A0 is the code page 852 byte for á, while the file on disk carries the UTF-8 name.
  OpenText(file, "f\xA0jl.txt");
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(ReadInteger(file), 5);
}

TEST_F(TextFileTest, NamesAreCutTo79Characters) {
  std::string name(79, 'n');
  std::ofstream(name) << "1";
  // The name passed has 86 characters; its first 79 are the file made above.
  OpenText(file, name + "ignored");
  EXPECT_EQ(IoResult(), 0);
  EXPECT_TRUE(file.is_open);
}

TEST_F(TextFileTest, TheEmptyNameReadsTheKeyboard) {
  host.Type("  \r\r 12 34\r").Type("hello\r");
  OpenText(file, "");
  EXPECT_EQ(ReadInteger(file), 12) << "blank typed lines are passed over";
  EXPECT_EQ(host.presents, 3) << "every line fetched is a line input";
  EXPECT_EQ(ReadInteger(file), 34);
  // Uses up the third typed line, so the string read after it has to fetch a new one.
  SkipLine(file);
  EXPECT_EQ(ReadString(file, 255), "hello");
  EXPECT_EQ(ScreenRow(3), " 12 34");
}

TEST_F(TextFileTest, KeyboardReadsFetchALineOnlyWhenTheLastIsUsedUp) {
  host.Type("abc 7\r");
  {
    IoChecksSuspended checks_off;
    EXPECT_EQ(ReadInteger(KeyboardInput()), 0);
    // Does nothing while 106 is pending, so " 7" stays in the buffer for the read after the block.
    SkipLine(KeyboardInput());
    EXPECT_EQ(IoResult(), 106);
  }
  EXPECT_EQ(ReadInteger(KeyboardInput()), 7) << "7 comes from the same line";
  // Takes the line end of the typed line without asking for another line, as the count of presents
  // below confirms.
  SkipLine(KeyboardInput());
  EXPECT_EQ(host.KeysLeft(), 0u);
  EXPECT_EQ(host.presents, 1);
}
