/*
 * Pins the code page conversions both by sweeping the byte range and by fixed examples. The sweeps
 * catch a byte with an unprintable glyph or no way back. The tables pin particular bytes, which a
 * sweep could swap without noticing.
 */
#include "codepage.h"

#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

TEST(CodePage, EveryByteHasAPrintableGlyph) {
  for (int byte = 0; byte < 256; ++byte) {
    char32_t glyph = GlyphOf(static_cast<std::uint8_t>(byte));
    EXPECT_GE(glyph, U' ') << "byte " << byte;
    // U+007F to U+009F are DEL and the C1 controls; the check above has ruled out those below 32.
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << "byte " << byte << " shows as a control character";
  }
  EXPECT_EQ(GlyphOf(0), U' ');
  EXPECT_EQ(GlyphOf(1), U'\u263A');
  EXPECT_EQ(GlyphOf(27), U'\u2190');
  EXPECT_EQ(GlyphOf(127), U'\u2302');
}

TEST(CodePage, HighBytesRoundTripThroughTheirLetters) {
  // Starts at 128 because a low byte need not come back: 1 shows as U+263A, which has no byte.
  // Passing also proves that no two high bytes share a glyph.
  for (int byte = 128; byte < 256; ++byte)
    EXPECT_EQ(ByteForCharacter(GlyphOf(static_cast<std::uint8_t>(byte))), byte) << "byte " << byte;
  EXPECT_EQ(ByteForCharacter(U'A'), 'A');
  EXPECT_EQ(ByteForCharacter(U'\u263A'), std::nullopt);
  EXPECT_EQ(ByteForCharacter(U'\u20AC'), std::nullopt);
}

TEST(CodePage, HungarianLettersHaveTheirCodePageBytes) {
  struct Case {
    const char* utf8;
    std::string bytes;
  } cases[] = {
      {"FELSö", "FELS\x94"}, {"ALSó", "ALS\xA2"}, {"Ö", "\x99"},   {"ő", "\x8B"},
      {"Ű", "\xEB"},         {"ű", "\xFB"},       {"á", "\xA0"},   {"É", "\x90"},
      {"€", "?"},            {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp852(c.utf8), c.bytes) << c.utf8;
  EXPECT_EQ("Kéz:"_cp, "K\x82z:");
}

TEST(CodePage, FileNamesKeepAsciiAndSpellLettersInUtf8) {
  EXPECT_EQ(FileNameUtf8("f\xA0jl.txt"), "fájl.txt");
  // Byte 0x1B stays raw in a file name, while GlyphsUtf8 below turns it into an arrow.
  EXPECT_EQ(FileNameUtf8("a/b\x1b.txt"), "a/b\x1b.txt");
  EXPECT_EQ(GlyphsUtf8("\x1b[31m"), "←[31m");
}

TEST(PlainStandIn, GivesEachByteAPrintableAsciiStandIn) {
  const std::pair<std::uint8_t, char> cases[] = {
      {'A', 'A'},  {0x94, 'o'}, {0x8B, 'o'}, {0xA0, 'a'}, {0xEB, 'U'}, {0x90, 'E'}, {0xC9, '+'},
      {0xCD, '='}, {0xC4, '-'}, {0xB3, '|'}, {0xDB, '#'}, {0, ' '},    {27, '<'},   {255, ' '}};
  // The braces widen the byte to int, so that a failure prints a number instead of a character.
  for (auto [byte, stand_in] : cases) EXPECT_EQ(PlainStandIn(byte), stand_in) << "byte " << int{byte};
  for (int byte = 0; byte < 256; ++byte) {
    char stand_in = PlainStandIn(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(stand_in >= 32 && stand_in < 127) << "byte " << byte;
  }
}
