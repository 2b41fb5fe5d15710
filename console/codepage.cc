/*
 * Converts between code page 852 bytes, Unicode characters and UTF-8 using one table for the upper
 * 128 bytes and another for the symbols of the control codes. Text from UTF-8 is decoded a
 * character at a time and looked up backwards in the upper table; text going out is looked up
 * forwards and encoded again. A separate pair of tables replaces each byte outside plain ASCII
 * with one ASCII character. Characters the code page lacks, and malformed input, turn into a
 * question mark instead of an error.
 */
#include "codepage.h"

namespace {

// Bytes 0 to 31, then 127: the symbols a PC text screen shows for them.
constexpr char32_t kLowGlyphs[32] = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};
constexpr char32_t kDeleteGlyph = U'\u2302';

// Bytes 128 to 255 of code page 852.
constexpr char32_t kHighGlyphs[128] = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u016F', U'\u0107', U'\u00E7',
    U'\u0142', U'\u00EB', U'\u0150', U'\u0151', U'\u00EE', U'\u0179', U'\u00C4', U'\u0106',
    U'\u00C9', U'\u0139', U'\u013A', U'\u00F4', U'\u00F6', U'\u013D', U'\u013E', U'\u015A',
    U'\u015B', U'\u00D6', U'\u00DC', U'\u0164', U'\u0165', U'\u0141', U'\u00D7', U'\u010D',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u0104', U'\u0105', U'\u017D', U'\u017E',
    U'\u0118', U'\u0119', U'\u00AC', U'\u017A', U'\u010C', U'\u015F', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u00C1', U'\u00C2', U'\u011A',
    U'\u015E', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u017B', U'\u017C', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u0102', U'\u0103',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u00A4',
    U'\u0111', U'\u0110', U'\u010E', U'\u00CB', U'\u010F', U'\u0147', U'\u00CD', U'\u00CE',
    U'\u011B', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u0162', U'\u016E', U'\u2580',
    U'\u00D3', U'\u00DF', U'\u00D4', U'\u0143', U'\u0144', U'\u0148', U'\u0160', U'\u0161',
    U'\u0154', U'\u00DA', U'\u0155', U'\u0170', U'\u00FD', U'\u00DD', U'\u0163', U'\u00B4',
    U'\u00AD', U'\u02DD', U'\u02DB', U'\u02C7', U'\u02D8', U'\u00A7', U'\u00F7', U'\u00B8',
    U'\u00B0', U'\u00A8', U'\u02D9', U'\u0171', U'\u0158', U'\u0159', U'\u25A0', U'\u00A0'};

// Decodes one UTF-8 character at text[pos], advancing pos; U+FFFD for a bad one.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  // Tells from the first byte how many more follow; 0x80 to 0xBF can only continue a character, so
  // as a first byte it is bad.
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0) return U'\uFFFD';
  // The mask narrows as the sequence grows: 0x1F, 0x0F and 0x07 for one, two and three further
  // bytes.
  char32_t value = lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    // The byte that breaks the sequence is not consumed, so the next call starts with it and a
    // valid character there survives.
    if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80)
      return U'\uFFFD';
    // Each further byte adds six bits: for C3 A9 the value goes from 3 to 3 * 64 + 0x29 = 0xE9,
    // the letter é.
    value = (value << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  }
  return value;
}

}  // namespace

char32_t GlyphOf(std::uint8_t byte) {
  if (byte < 32) return kLowGlyphs[byte];
  if (byte == 127) return kDeleteGlyph;
  if (byte < 128) return byte;
  return kHighGlyphs[byte - 128];
}

std::optional<std::uint8_t> ByteForCharacter(char32_t character) {
  // Only the upper table is searched below, so the symbols shown for control codes do not lead
  // back to those codes.
  if (character < 128) return static_cast<std::uint8_t>(character);
  for (int i = 0; i < 128; ++i)
    if (kHighGlyphs[i] == character) return static_cast<std::uint8_t>(128 + i);
  return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // The letter é, 0xE9, splits into 3 and 0x29 and gives C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Four, six and six bits: 0x2302 gives E2 8C 82.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string GlyphsUtf8(std::string_view cp852) {
  std::string out;
  // Only an estimate: box-drawing symbols take three bytes each, and the string then grows by
  // itself.
  out.reserve(cp852.size() * 2);
  for (char byte : cp852) AppendUtf8(out, GlyphOf(static_cast<std::uint8_t>(byte)));
  return out;
}

std::string FileNameUtf8(std::string_view cp852) {
  std::string out;
  for (char byte : cp852) {
    auto b = static_cast<std::uint8_t>(byte);
    // Unlike GlyphsUtf8, this keeps bytes 0 to 31 and 127 as they are, because a name needs the
    // character itself and not its screen symbol.
    if (b < 128)
      out += byte;
    else
      AppendUtf8(out, kHighGlyphs[b - 128]);
  }
  return out;
}

std::string Cp852(std::string_view utf8) {
  std::string out;
  // Enough for any input, since every pass consumes at least one byte and adds exactly one.
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    auto byte = ByteForCharacter(DecodeUtf8(utf8, pos));
    // U+FFFD is not in the table either, so a malformed sequence ends as a question mark just like
    // a character the page lacks.
    out += static_cast<char>(byte.value_or('?'));
  }
  return out;
}

std::string operator""_cp(const char* utf8, std::size_t length) {
  // Passing the length keeps a zero byte inside the literal from cutting it short.
  return Cp852(std::string_view(utf8, length));
}

namespace {

// One character each for bytes 0-31 and 128-255; bytes 32-126 stand for themselves.
constexpr char kPlainLow[33] = " oov****#o#mfdd*><|!PS_|^v><L-^v";
// Eight rows of 16, in the order of kHighGlyphs, with one more place for the terminating zero. The
// two tables must stay in step: é is byte 130, so entry 2 here is its plain e.
constexpr char kPlainHigh[129] =
    "CueaauccleOoiZAC"
    "ELlooLlSsOUTtLxc"
    "aiouAaZzEe-zCs<>"
    "###|+AAES+|++Zz+"
    "++++-+Aa+++++=+*"
    "dDDEdNIIe++##TU#"
    "OsONnnSsRUrUyYt'"
    "-\",^^S/,o\"'uRr# ";

}  // namespace

// Splits the byte range as GlyphOf does, but always yields a single char, so text keeps its length
// and its columns.
char PlainStandIn(std::uint8_t byte) {
  if (byte < 32) return kPlainLow[byte];
  if (byte == 127) return '^';
  if (byte < 128) return static_cast<char>(byte);
  return kPlainHigh[byte - 128];
}
