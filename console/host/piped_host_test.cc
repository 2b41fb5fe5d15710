/*
 * Checks the piped console on in-memory streams: bytes decoded into keys, a screen turned into
 * frame text, and the frames a whole host writes around one key press. Expected values are spelled
 * out in full, so a change in a single byte of the format fails a test.
 */
#include "piped_host.h"

#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The keys a byte stream decodes to, extended keys written as {0, scan}.
std::vector<std::pair<int, int>> Decode(const std::string& bytes) {
  // The stream reads straight from the string's storage, and the explicit length lets NUL bytes
  // through to the decoder. The cast only satisfies fmemopen's signature, as mode "rb" never
  // writes.
  std::FILE* stream = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  PipedKeyDecoder decoder(stream);
  std::vector<std::pair<int, int>> keys;
  while (std::optional<Key> key = decoder.Next()) keys.emplace_back(key->code, key->scan);
  std::fclose(stream);
  return keys;
}

using Keys = std::vector<std::pair<int, int>>;

}  // namespace

// An escape sequence that is unknown or cut short comes back byte by byte, so ESC [ 9 ~ gives four
// keys. A valid character outside the code page gives none, while malformed UTF-8 passes through
// as single bytes.
TEST(PipedKeys, BytesBecomeKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    Keys keys;
  } cases[] = {
      {"ascii", "aZ5", {{'a', 0}, {'Z', 0}, {'5', 0}}},
      {"line ends", "\n\r\r\na", {{13, 0}, {13, 0}, {13, 0}, {'a', 0}}},
      {"CR LF is one Enter", "\r\nb", {{13, 0}, {'b', 0}}},
      {"two CRs", "\r\r", {{13, 0}, {13, 0}}},
      {"control keys", "\x01\x08\x7f\t", {{1, 0}, {8, 0}, {127, 0}, {9, 0}}},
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

TEST(PipedFrames, RowsAreGlyphsWithoutTrailingBlanksThenAFormFeedLine) {
  ScreenBuffer screen;
  screen.fill({' ', 0x07});
  screen[0] = {'A', 0x07};
  // Bytes 0x1b and 0x07 must appear as their glyphs, not as a raw escape or bell.
  screen[1] = {0x1b, 0x07};
  screen[2] = {0x07, 0x07};
  screen[3] = {0x00, 0x07};
  screen[4] = {0x94, 0x07};
  // The last column of row 1 is filled, so the 74 blanks in cells 5 to 78 are not trailing and
  // must be kept.
  screen[79] = {'z', 0x07};
  // The first cell of row 2 holds byte 0, which is trimmed like a blank and leaves the row empty.
  screen[80] = {0, 0x07};
  std::string frame = FrameText(screen);
  std::string expected = "A←• ö" + std::string(74, ' ') + "z\n" + std::string(24, '\n') + "\f\n";
  EXPECT_EQ(frame, expected);
  // The cast matters where char is signed: UTF-8 bytes above 127 would be negative there and fail
  // the comparison.
  for (char byte : frame)
    EXPECT_TRUE(static_cast<unsigned char>(byte) >= 32 || byte == '\n' || byte == '\f');
}

TEST(PipedHost, WritesAFrameForEachWaitAndOneAtTheEnd) {
  char output[8192] = {};
  std::FILE* out = fmemopen(output, sizeof output, "w");
  std::string keys = "x";
  std::FILE* in = fmemopen(keys.data(), keys.size(), "rb");
  PipedHost host(in, out);
  AttachConsole(host);
  PutBytes("hi");
  // The wait writes the first frame, before "!" is put on the screen.
  EXPECT_EQ(WaitKey(), 'x');
  PutBytes("!");
  host.Finish(TheConsole());
  // Closing flushes what the stream still buffers, so it has to precede reading output.
  std::fclose(out);
  std::fclose(in);
  std::string frames(output);
  std::string blank_rows(24, '\n');
  EXPECT_EQ(frames, "hi\n" + blank_rows + "\f\n" + "hi!\n" + blank_rows + "\f\n");
}
