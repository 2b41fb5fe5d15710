/*
 * Checks how piped input becomes keys, how a screen becomes a text frame, and how a host ties the
 * two to the console. The key tables go through Decode, which drains a new decoder until it gives
 * no key. The host tests attach a local host with StartConsole, drive it by console calls or
 * directly, and, where they run on in this process, clear TheConsole().host before that host goes
 * out of scope. Failures come from streams that refuse reads or writes, met in this process
 * through StopStatus or in a child whose exit is checked.
 */
#include "piped_host.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "run_error.h"
#include "screen.h"
#include "stops_throw.h"

namespace {

// The keys a byte stream decodes to, extended keys written as {0, scan}.
std::vector<std::pair<int, int>> Decode(const std::string& bytes) {
  // The stream reads the string's own buffer, so bytes must outlive it; "rb" means the const_cast
  // leads to no write. The size is passed on its own, which lets NUL bytes inside the text count
  // as input.
  std::FILE* stream = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  PipedKeyDecoder decoder(stream);
  std::vector<std::pair<int, int>> keys;
  while (std::optional<Key> key = decoder.Next()) keys.emplace_back(key->code, key->scan);
  std::fclose(stream);
  return keys;
}

using Keys = std::vector<std::pair<int, int>>;

}  // namespace

TEST(PipedKeys, BytesBecomeKeys) {
  // An ordinary key is {code, 0}. In "line ends" the LF, the first CR and the CR LF pair each give
  // one 13, so five bytes become three Enters and an 'a'. A sequence that matches nothing comes
  // back byte by byte: ESC [ 9 ~ is four keys. The NUL row gives its length, 5, because a string
  // built from the bare literal would stop at the first NUL.
  struct Case {
    const char* name;
    std::string bytes;
    Keys keys;
  } cases[] = {
      {"ascii", "aZ5", {{'a', 0}, {'Z', 0}, {'5', 0}}},
      {"line ends", "\n\r\r\na", {{13, 0}, {13, 0}, {13, 0}, {'a', 0}}},
      {"CR LF is one Enter", "\r\nb", {{13, 0}, {'b', 0}}},
      {"two CRs", "\r\r", {{13, 0}, {13, 0}}},
      {"control keys", "\x01\x08\t", {{1, 0}, {8, 0}, {9, 0}}},
      {"DEL is Backspace", "a\x7f\x7f", {{'a', 0}, {8, 0}, {8, 0}}},
      {"NUL is no key", std::string("]\x04\0a\0", 5), {{']', 0}, {4, 0}, {'a', 0}}},
      {"utf-8 letters", "é\xC5\x91Ű", {{0x82, 0}, {0x8B, 0}, {0xEB, 0}}},
      {"box drawing", "═", {{0xCD, 0}}},
      {"letters the code page lacks", "€☺x", {{'x', 0}}},
      {"bytes that start no character", "\xFF\x94\xC3(", {{0xFF, 0}, {0x94, 0}, {0xC3, 0}, {'(', 0}}},
      {"overlong and surrogate forms", "\xC0\x80\xED\xA0\x80",
       {{0xC0, 0}, {0x80, 0}, {0xED, 0}, {0xA0, 0}, {0x80, 0}}},
      {"truncated at the end", "\xE2\x94", {{0xE2, 0}, {0x94, 0}}},
      {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {{0, 72}, {0, 80}, {0, 77}, {0, 75}}},
      {"home end", "\x1b[H\x1b[F", {{0, 71}, {0, 79}}},
      {"page and edit keys", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {{0, 73}, {0, 81}, {0, 82}, {0, 83}}},
      {"F1 to F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {{0, 59}, {0, 60}, {0, 61}, {0, 62}}},
      {"F5 to F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {{0, 63}, {0, 64}, {0, 65}, {0, 66}, {0, 67}, {0, 68}}},
      {"lone escape", "\x1b", {{27, 0}}},
      {"escape then letter", "\x1bx", {{27, 0}, {'x', 0}}},
      {"unknown sequence", "\x1b[9~", {{27, 0}, {'[', 0}, {'9', 0}, {'~', 0}}},
      {"unfinished sequence", "\x1b[1", {{27, 0}, {'[', 0}, {'1', 0}}},
      {"escape escape", "\x1b\x1b[A", {{27, 0}, {0, 72}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
}

// The first row covers cells 0 to 79: five cells set by hand, blanks in cells 5 to 78 (74 of
// them), and the 'z' in cell 79, which keeps those blanks from being trimmed.
TEST(PipedFrames, RowsAreGlyphsWithoutTrailingBlanksThenAFormFeedLine) {
  ScreenBuffer screen;
  screen.fill({' ', 0x07});
  screen[0] = {'A', 0x07};
  screen[1] = {0x1b, 0x07};
  screen[2] = {0x07, 0x07};
  screen[3] = {0x00, 0x07};
  screen[4] = {0x94, 0x07};
  screen[79] = {'z', 0x07};
  // A NUL cell shows as a blank, so the second row still trims to an empty line and counts among
  // the 24.
  screen[80] = {0, 0x07};
  std::string frame = FrameText(screen);
  std::string expected = "A←• ö" + std::string(74, ' ') + "z\n" + std::string(24, '\n') + "\f\n";
  EXPECT_EQ(frame, expected);
  // Cells holding 0x1B or 0x07 must come out as glyphs, not as control bytes. The cast matters
  // where char is signed: UTF-8 bytes from 0x80 up would compare as negative.
  for (char byte : frame)
    EXPECT_TRUE(static_cast<unsigned char>(byte) >= 32 || byte == '\n' || byte == '\f');
}

TEST(PipedHost, WritesAFrameForEachWaitAndOneAtTheEnd) {
  // Zeroed and larger than the two expected frames, so the text can be read back as a terminated
  // string.
  char output[8192] = {};
  std::FILE* out = fmemopen(output, sizeof output, "w");
  std::string keys = "x";
  std::FILE* in = fmemopen(keys.data(), keys.size(), "rb");
  PipedHost host(in, out);
  StartConsole(host);
  // Output alone changes the screen; the frame is written by the wait that follows, and the "!"
  // after it shows up in Finish's frame.
  PutBytes("hi");
  EXPECT_EQ(WaitKey(), 'x');
  PutBytes("!");
  host.Finish(TheConsole());
  TheConsole().host = nullptr;
  // Closing flushes what stdio still buffers, so it has to come before output is read.
  std::fclose(out);
  std::fclose(in);
  std::string frames(output);
  std::string blank_rows(24, '\n');
  EXPECT_EQ(frames, "hi\n" + blank_rows + "\f\n" + "hi!\n" + blank_rows + "\f\n");
}

TEST(PipedKeys, ALongRunOfBytesThatMakeNoKeyEndsTheKeys) {
  // The count runs since the last key: limit - 1 NULs still let the 'a' through, limit of them end
  // the keys before it, and the 'b' between two shorter runs starts the count again.
  const std::size_t limit = PipedKeyDecoder::kMaxBytesWithoutKey;
  struct Case {
    const char* name;
    std::string bytes;
    Keys keys;
  } cases[] = {
      {"NULs just short of the limit", std::string(limit - 1, '\0') + "a", {{'a', 0}}},
      {"NULs up to the limit", std::string(limit, '\0') + "a", {}},
      {"a key between two short runs", std::string(limit - 1, '\0') + "b" + std::string(limit - 1, '\0') + "c",
       {{'b', 0}, {'c', 0}}},
      {"characters the code page lacks", std::string("x") + [&] {
         // Each euro sign is three bytes in UTF-8, so the run ends at the first multiple of three
         // that reaches the limit, and the 'y' after it is not delivered.
         std::string euros;
         while (euros.size() < limit) euros += "€";
         return euros;
       }() + "y", {{'x', 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
}

namespace {

// An output that takes nothing and counts how often it is asked to.
struct RefusingOutput {
  static ssize_t Write(void* cookie, const char*, std::size_t) {
    // The cookie is the pointer given to fopencookie, here the test's own counter.
    ++*static_cast<int*>(cookie);
    return -1;
  }
};

}  // namespace

TEST(PipedHost, AFailedWriteStopsWithTheWriteErrorAndNothingIsWrittenAfterIt) {
  int writes = 0;
  std::FILE* out = fopencookie(&writes, "w", cookie_io_functions_t{nullptr, RefusingOutput::Write, nullptr, nullptr});
  std::FILE* in = std::fopen("/dev/null", "rb");
  PipedHost host(in, out);
  StartConsole(host);
  EXPECT_EQ(StopStatus([&] { host.Present(TheConsole()); }), kWriteError);
  // How many calls stdio makes for one failed frame is its own affair, so the test asks for at
  // least one and compares later counts with this number.
  int after_failure = writes;
  EXPECT_GT(after_failure, 0);
  EXPECT_EQ(StopStatus([&] {
              host.Present(TheConsole());
              host.Finish(TheConsole());
            }),
            0);
  // Compared before fclose, which may itself try to flush.
  EXPECT_EQ(writes, after_failure) << "the broken output is not tried again";
  TheConsole().host = nullptr;
  std::fclose(in);
  std::fclose(out);
}

TEST(PipedHost, AFailedReadStopsWithTheReadError) {
  // On Linux a directory can be opened for reading, but the read itself fails, which gives a real
  // read error instead of an end of file.
  std::FILE* directory = std::fopen("/", "rb");
  ASSERT_NE(directory, nullptr);
  PipedHost host(directory, stdout);
  StartConsole(host);
  EXPECT_EQ(StopStatus([&] { host.NextKey(TheConsole()); }), kReadError);
  TheConsole().host = nullptr;
  std::fclose(directory);
}

TEST(PipedHostDeathTest, OutputThatCannotBeWrittenStopsTheProgram) {
  // Each statement runs in a child of its own: the output it breaks is its own.
  auto present_to = [](std::FILE* out) {
    // Getting as far as exit(0) means Present returned, which fails each of the cases below.
    PipedHost host(stdin, out);
    StartConsole(host);
    host.Present(TheConsole());
    std::exit(0);
  };
  // /dev/full opens normally and refuses the data only when it is written out, so the failure
  // appears in Present.
  EXPECT_EXIT(present_to(std::fopen("/dev/full", "w")), testing::ExitedWithCode(kWriteError),
              "^Runtime error 101 at Present\n$");
  // The descriptor is a duplicate, so closing it leaves the child's real stdout open while the
  // stream is left with a dead descriptor.
  EXPECT_EXIT(
      {
        std::FILE* out = fdopen(dup(STDOUT_FILENO), "w");
        close(fileno(out));
        present_to(out);
      },
      testing::ExitedWithCode(kWriteError), "Runtime error 101");
  auto closed_pipe = [] {
    int ends[2];
    if (pipe(ends) != 0) std::abort();
    // With its only read end closed, a write to the pipe raises SIGPIPE, or fails with EPIPE if
    // that signal is ignored.
    close(ends[0]);
    return fdopen(ends[1], "w");
  };
  EXPECT_EXIT(
      {
        std::signal(SIGPIPE, SIG_IGN);
        present_to(closed_pipe());
      },
      testing::ExitedWithCode(kWriteError), "Runtime error 101");
  // Under the default action the signal kills the process inside the write, before an error can be
  // reported, so no message is expected.
  EXPECT_EXIT(
      {
        std::signal(SIGPIPE, SIG_DFL);
        present_to(closed_pipe());
      },
      testing::KilledBySignal(SIGPIPE), "");
}
