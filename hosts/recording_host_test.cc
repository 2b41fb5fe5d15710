/*
 * Checks that a recording gives back the screens, cursors and steps that went into it, and that
 * damaged bytes are told apart from unfinished ones. Hand-built records test the encoders and
 * TakeRecord directly, while RecordDialogue runs real console calls on a RecordingHost and returns
 * the bytes it wrote. The decoders then split those bytes into frames and steps for comparison.
 * Failed streams are tried in child processes, because they end the program.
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

ScreenBuffer SampleScreen() {
  // The characters run through all 256 values, line feed included, so a reader that looked for
  // line ends inside the screen would fail. Attributes step by 7 to differ from the characters:
  // cell 300 holds character 44 and attribute 52.
  ScreenBuffer screen;
  for (std::size_t i = 0; i < screen.size(); ++i)
    screen[i] = {static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>((i * 7) % 256)};
  return screen;
}

// Runs a small dialogue on a recording host fed with keys; gives what it wrote.
std::string RecordDialogue(std::string keys) {
  std::FILE* input = fmemopen(keys.data(), keys.size(), "rb");
  char* written = nullptr;
  std::size_t size = 0;
  // The pointer and size that open_memstream fills in are only good after a flush or close, and
  // the buffer is the caller's to free. That is why the string is built after fclose and before
  // free.
  std::FILE* output = open_memstream(&written, &size);
  {
    // The inner scope destroys the host, and with it the step listener, while both streams are
    // still open.
    RecordingHost host(input, output);
    AttachConsole(host);
    SetTextColor(14);
    PutBytes("Név: "_cp);
    ReadTypedLine();
    // Adding 16 asks for blinking: colour 4 with it ends up as attribute 0x84, the blink bit 0x80
    // plus 4.
    SetTextColor(16 + 4);
    PutBytes("!");
    WaitKey();
    host.Finish(TheConsole());
    TheConsole().host = nullptr;
  }
  std::fclose(output);
  std::fclose(input);
  // A recording is binary and may hold NUL bytes, so its size has to be given.
  std::string recording(written, size);
  std::free(written);
  return recording;
}

}  // namespace

TEST(FrameRecords, DecodeGivesBackWhatWasEncoded) {
  FrameRecord wait{SampleScreen(), 80, 25, true, false};
  FrameRecord end{SampleScreen(), 1, 3, false, true};
  // One cell is changed so that the two screens differ and a mix-up of the records would show.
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

TEST(FrameRecords, ARecordCutShortOrGarbledEndsTheList) {
  std::string one = EncodeFrameRecord(FrameRecord{SampleScreen(), 2, 2, true, false});
  // Each tail follows one whole record, so exactly one frame must come back. The 4001 line feeds
  // stand for 4000 screen bytes and the closing line feed, which leaves the header as the only
  // reason to refuse the record. Cutting two bytes removes the line feed and the last screen byte.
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
  // "Éva" and Enter answer the typed line and 'q' answers the key wait; with the final screen that
  // makes three frames.
  std::vector<FrameRecord> frames = DecodeFrameRecords(RecordDialogue("Éva\nq"));
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_TRUE(FrameText(frames[0].screen).starts_with("Név:\n\n"));
  // The prompt fills five cells, one for each code page character, so the cursor waits in column 6
  // although FrameText trims the blank before it.
  EXPECT_EQ(frames[0].cursor_x, 6);
  EXPECT_EQ(frames[0].cursor_y, 1);
  EXPECT_TRUE(frames[0].cursor_shown);
  EXPECT_EQ(frames[0].screen[0].attribute, 0x0E);

  EXPECT_TRUE(FrameText(frames[1].screen).starts_with("Név: Éva\n!\n\n"));
  // Enter moved the output to the second row, whose first cell is number 80.
  EXPECT_EQ(frames[1].screen[80].attribute, 0x84);
  EXPECT_EQ(frames[1].cursor_x, 2);
  EXPECT_EQ(frames[1].cursor_y, 2);
  EXPECT_FALSE(frames[1].final);

  EXPECT_TRUE(frames[2].final);
  EXPECT_FALSE(frames[2].cursor_shown);
  // Nothing is printed after the key, so the final frame differs only in its cursor and its final
  // mark.
  EXPECT_TRUE(frames[2].screen == frames[1].screen);
}

TEST(RecordingHostDeathTest, FailedReadsAndWritesStopAsInPipedMode) {
  // The message names Record because Present hands its work to it.
  EXPECT_EXIT(
      {
        RecordingHost host(stdin, std::fopen("/dev/full", "w"));
        StartConsole(host);
        host.Present(TheConsole());
        std::exit(0);
      },
      testing::ExitedWithCode(kWriteError), "^Runtime error 101 at Record\n");
  EXPECT_EXIT(
      {
        RecordingHost host(std::fopen("/", "rb"), std::fopen("/dev/null", "w"));
        StartConsole(host);
        host.NextKey(TheConsole());
        std::exit(0);
      },
      testing::ExitedWithCode(kReadError), "^Runtime error 100 at NextKey\n");
}

TEST(RecordingHost, WritesEachStepAtOnceBetweenTheFramesItStandsAmong) {
  std::string recording = RecordDialogue("Éva\nq");
  // The stream runs step, frame, step, frame, final frame. The first step therefore says frame 0,
  // with no frame written yet, and the second says frame 1.
  DecodedRecording decoded = DecodeRecording(recording);
  EXPECT_EQ(decoded.frames.size(), 3u);
  EXPECT_EQ(decoded.steps, (std::vector<std::string>{
                               R"j({"label":"ReadTypedLine()","say":{"hu":"ReadTypedLine(): a program egy sort vár, Enterrel lezárva.","en":"ReadTypedLine(): the program waits for a line, ended by Enter."},"frame":0,"globals":{},"heap":{}})j",
                               R"j({"label":"WaitKey()","say":{"hu":"WaitKey(): a program egy billentyű leütésére vár.","en":"WaitKey(): the program waits for a key."},"frame":1,"globals":{},"heap":{}})j"}));
  // In the stream each step stands before the frame of its wait.
  EXPECT_TRUE(recording.starts_with(EncodeStepRecord(decoded.steps[0]) + "frame wait "));
  EXPECT_EQ(DecodeFrameRecords(recording).size(), 3u);
}

TEST(RecordingHost, TellsARecordCutShortFromBytesNoRecordBeginsWith) {
  std::string frame = EncodeFrameRecord(FrameRecord{SampleScreen(), 2, 2, true, false});
  std::string step = EncodeStepRecord(R"({"label":"x"})");
  // The JSON text is 13 bytes long, quotes and braces included.
  EXPECT_EQ(step, "step 13\n{\"label\":\"x\"}\n");
  // A record that merely ends early is cut short, even if only its last line feed is missing; a
  // wrong byte in that place is garbled. "scene 1" has its line end, so it is judged by its tag at
  // once. The 100 letters have none and are refused by their length and their first letter alike.
  struct Case {
    const char* name;
    std::string bytes;
    TakeResult result;
  } cases[] = {
      {"a whole step", step + "frame", TakeResult::kTaken},
      {"a whole frame", frame, TakeResult::kTaken},
      {"nothing", "", TakeResult::kCutShort},
      {"part of a tag", "ste", TakeResult::kCutShort},
      {"a header without its line end", "step 13", TakeResult::kCutShort},
      {"a step cut short", step.substr(0, step.size() - 1), TakeResult::kCutShort},
      {"a frame cut short", frame.substr(0, 100), TakeResult::kCutShort},
      {"a step not ended by a line feed", step.substr(0, step.size() - 1) + "x", TakeResult::kGarbled},
      {"a length with a leading zero", "step 013\n" + std::string(14, '\n'), TakeResult::kGarbled},
      {"a negative length", "step -1\n\n", TakeResult::kGarbled},
      {"an unknown record", "scene 1\n\n", TakeResult::kGarbled},
      {"no tag and no line end", std::string(100, 'x'), TakeResult::kGarbled},
  };
  for (const Case& c : cases) {
    std::string_view rest = c.bytes;
    RecordingEntry entry;
    EXPECT_EQ(TakeRecord(rest, entry), c.result) << c.name;
    // The view must shrink exactly when a record was taken; after the whole step, the five bytes
    // of "frame" remain.
    EXPECT_EQ(rest.size() < c.bytes.size(), c.result == TakeResult::kTaken) << c.name;
  }
  // Both the view and entry.step point into this string, so it needs a name that keeps it alive to
  // the end.
  std::string joined = step + frame;
  std::string_view both = joined;
  RecordingEntry entry;
  ASSERT_EQ(TakeRecord(both, entry), TakeResult::kTaken);
  EXPECT_TRUE(entry.is_step);
  // Checked before the next call, which empties entry.step when it takes the frame.
  EXPECT_EQ(entry.step, R"({"label":"x"})");
  ASSERT_EQ(TakeRecord(both, entry), TakeResult::kTaken);
  EXPECT_FALSE(entry.is_step);
  EXPECT_TRUE(entry.frame.screen == SampleScreen());
  EXPECT_TRUE(both.empty());
}
