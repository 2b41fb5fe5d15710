// Code page 852: the byte each screen cell and every text of the programs holds,
// and its glyph on a Unicode host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The glyph a byte shows on the screen: ASCII for 32 to 126, the code page 852
/// letters and box drawings for 128 to 255, the PC text-mode symbols for 1 to 31
/// and 127, and a blank for 0. Never a control character.
char32_t GlyphOf(std::uint8_t byte);

/// The code page 852 byte of a typed character, or nothing when it has none.
/// ASCII 0 to 127 stand for themselves; the symbols of 1 to 31 are not letters
/// one can type, so they have none.
std::optional<std::uint8_t> ByteForCharacter(char32_t character);

/// Appends the UTF-8 encoding of a character.
void AppendUtf8(std::string& out, char32_t character);

/// The glyphs of code page 852 text, UTF-8 encoded.
std::string GlyphsUtf8(std::string_view cp852);

/// A file name typed in code page 852, spelled in UTF-8 for the host's file
/// system: bytes below 128 stay as they are, the others become their letters.
std::string FileNameUtf8(std::string_view cp852);

/// UTF-8 text converted to code page 852; a character the code page lacks
/// becomes '?'. The programs' fixed texts are written in UTF-8 in the source.
std::string Cp852(std::string_view utf8);

/// A plain ASCII letter or sign that stands in for a code page 852 byte where
/// its glyph cannot be shown.
char PlainStandIn(std::uint8_t byte);

/// "Kéz:"_cp is the code page 852 text of the literal.
std::string operator""_cp(const char* utf8, std::size_t length);
