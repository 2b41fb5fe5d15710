/*
 * Checks that frame records survive encoding and decoding, that a damaged record ends the list,
 * and that a recording host writes the frames a program shows. SampleScreen feeds the codec tests;
 * RecordDialogue drives the shared console into a memory stream, whose bytes are decoded before
 * being checked. The failure tests run in child processes, since a runtime error ends the process.
 */
#include "recording_host.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "codepage.h"
#include "runtime.h"
#include "screen.h"
#include "text_io.h"

namespace {

// As 7 shares no factor with 256, the first 256 cells hold every character and every attribute
// value once. Cell 10 holds a line feed, so a decoder must count bytes rather than look for line
// ends.
ScreenBuffer SampleScreen() {
  ScreenBuffer screen;
  for (std::size_t i = 0; i < screen.size(); ++i)
    screen[i] = {static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>((i * 7) % 256)};
  return screen;
}

// Runs a small dialogue on a recording host fed with keys; gives what it wrote.
std::string RecordDialogue(std::string keys) {
  // The stream reads straight from this function's own copy of keys, which has to outlive it.
  std::FILE* input = fmemopen(keys.data(), keys.size(), "rb");
  char* written = nullptr;
  std::size_t size = 0;
  std::FILE* output = open_memstream(&written, &size);
  {
    RecordingHost host(input, output);
    AttachConsole(host);
    SetTextColor(14);
    PutBytes("Név: "_cp);
    ReadTypedLine();
    SetTextColor(16 + 4);
    PutBytes("!");
    WaitKey();
    host.Finish(TheConsole());
    // The console outlives the host, so its pointer is cleared before the host goes out of scope.
    TheConsole().host = nullptr;
  }
  // Closing the memory stream settles written and size, so the copy below must come after it.
  std::fclose(output);
  std::fclose(input);
  std::string recording(written, size);
  std::free(written);
  return recording;
}

}  // namespace

TEST(FrameRecords, DecodeGivesBackWhatWasEncoded) {
  FrameRecord wait{SampleScreen(), 80, 25, true, false};
  FrameRecord end{SampleScreen(), 1, 3, false, true};
  end.screen[5] = {'x', 0x9F};
  std::vector<FrameRecord> decoded = DecodeFrameRecords(EncodeFrameRecord(wait) + EncodeFrameRecord(end));
  ASSERT_EQ(decoded.size(), 2u);
  EXPECT_TRUE(decoded[0].screen == wait.screen);
  EXPECT_EQ(decoded[0].cursor_x, 80);
  EXPECT_EQ(decoded[0].cursor_y, 25);
  EXPECT_TRUE(decoded[0].cursor_shown);
  EXPECT_FALSE(decoded[0].final);
  EXPECT_TRUE(decoded[1].screen == end.screen);
  EXPECT_EQ(decoded[1].cursor_y, 3);
  EXPECT_FALSE(decoded[1].cursor_shown);
  EXPECT_TRUE(decoded[1].final);
}

// 4001 line feeds stand for 4000 screen bytes and the closing one, so those cases have the right
// length and fail on their header alone.
TEST(FrameRecords, ARecordCutShortOrGarbledEndsTheList) {
  std::string one = EncodeFrameRecord(FrameRecord{SampleScreen(), 2, 2, true, false});
  struct Case {
    const char* name;
    std::string tail;
  } cases[] = {
      {"nothing", ""},
      {"header only", "frame wait 1 1 shown\n"},
      {"screen cut short", one.substr(0, one.size() - 2)},
      {"no closing line feed", one.substr(0, one.size() - 1) + "x"},
      {"unknown kind", "frame what 1 1 shown\n" + std::string(4001, '\n')},
      {"no number", "frame wait x 1 shown\n" + std::string(4001, '\n')},
      {"a leading zero", "frame wait 1 07 shown\n" + std::string(4001, '\n')},
      {"minus zero", "frame wait -0 1 shown\n" + std::string(4001, '\n')},
      {"a plus sign", "frame wait +1 1 shown\n" + std::string(4001, '\n')},
      {"unknown cursor state", "frame wait 1 1 maybe\n" + std::string(4001, '\n')},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeFrameRecords(one + c.tail).size(), 1u) << c.name;
}

TEST(RecordingHost, RecordsEveryFrameThePipedHostWouldWriteWithColoursAndCursor) {
  std::vector<FrameRecord> frames = DecodeFrameRecords(RecordDialogue("Éva\nq"));
  // One frame each for the typed line, the awaited key and the end; the line's four keys add none
  // of their own.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_TRUE(FrameText(frames[0].screen).starts_with("Név:\n\n"));
  EXPECT_EQ(frames[0].cursor_x, 6);
  EXPECT_EQ(frames[0].cursor_y, 1);
  EXPECT_TRUE(frames[0].cursor_shown);
  EXPECT_EQ(frames[0].screen[0].attribute, 0x0E);

  EXPECT_TRUE(FrameText(frames[1].screen).starts_with("Név: Éva\n!\n\n"));
  // Cell 80 starts the second row; colour 16 + 4 is stored as the blink bit 0x80 plus 4.
  EXPECT_EQ(frames[1].screen[80].attribute, 0x84);
  EXPECT_EQ(frames[1].cursor_x, 2);
  EXPECT_EQ(frames[1].cursor_y, 2);
  EXPECT_FALSE(frames[1].final);

  EXPECT_TRUE(frames[2].final);
  EXPECT_FALSE(frames[2].cursor_shown);
  EXPECT_TRUE(frames[2].screen == frames[1].screen);
}

TEST(RecordingHostDeathTest, FailedReadsAndWritesStopAsInPipedMode) {
  EXPECT_EXIT(
      {
        RecordingHost host(stdin, std::fopen("/dev/full", "w"));
        StartConsole(host);
        host.Present(TheConsole());
        std::exit(0);
      },
      testing::ExitedWithCode(kWriteError), "^Runtime error 101 at Record\n");
  // On Linux a directory opens for reading but its reads fail, unlike a plain end of input.
  EXPECT_EXIT(
      {
        RecordingHost host(std::fopen("/", "rb"), std::fopen("/dev/null", "w"));
        StartConsole(host);
        host.NextKey(TheConsole());
        std::exit(0);
      },
      testing::ExitedWithCode(kReadError), "^Runtime error 100 at NextKey\n");
}
