// Text output onto the console and text input from the keyboard and from text
// files, with the run time's rules for line ends, field widths and numbers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include "source_location.h"
#include <string>
#include <string_view>

/// The text right-aligned in a field: width - length blanks in front when the
/// width exceeds its length.
std::string Padded(std::string_view text, int width);

/// An integer as decimal text ("-" before a negative one), right-aligned in width.
std::string IntegerText(std::int64_t value, int width = 0);

/// Writes a code page 852 text, right-aligned in width, onto the console.
void Write(std::string_view text, int width = 0,
           SourceLocation where = SourceLocation::current());

/// Writes an integer in decimal, right-aligned in width.
void WriteInteger(std::int64_t value, int width = 0,
                  SourceLocation where = SourceLocation::current());

/// Writes one character, right-aligned in width.
void WriteChar(std::uint8_t character, int width = 0,
               SourceLocation where = SourceLocation::current());

/// Writes a line end (CR LF).
void WriteLine(SourceLocation where = SourceLocation::current());

/// Writes a text and a line end.
void WriteLine(std::string_view text, SourceLocation where = SourceLocation::current());

/// The character that ends a text file wherever it stands.
constexpr std::uint8_t kCtrlZ = 26;

/// A text file open for reading, or the keyboard (standard input).
struct TextFile {
  std::FILE* stream = nullptr;
  bool is_keyboard = false;
  bool is_open = false;
  std::string buffer;        // bytes read and not yet taken
  std::size_t position = 0;  // next byte of buffer
  bool physical_end = false;
};

/// The keyboard as a text file: lines come from the console's line input and
/// end in CR LF.
TextFile& KeyboardInput();

/// Opens a file by a name of at most 79 characters (longer names are cut)
/// relative to the current directory, or the keyboard for the empty name. A
/// failure leaves error 2 (file not found), 3 (path not found) or 5 (access
/// denied, and anything that is not a regular file) pending.
void OpenText(TextFile& file, std::string_view name,
              SourceLocation where = SourceLocation::current());

/// Closes a file; error 103 when it is not open.
void CloseText(TextFile& file, SourceLocation where = SourceLocation::current());

/// True when no character is left or the next one is Ctrl-Z.
bool EndOfFile(TextFile& file, SourceLocation where = SourceLocation::current());

/// Reads at most max_length characters before the line end, not passing it.
std::string ReadString(TextFile& file, std::size_t max_length,
                       SourceLocation where = SourceLocation::current());

/// Passes everything up to and including the next CR and an LF right after it.
void SkipLine(TextFile& file, SourceLocation where = SourceLocation::current());

/// Passes every character with code <= 32 but Ctrl-Z, fetching further lines,
/// then takes at most max_length characters with code > 32. Nothing when no
/// character is left to take.
std::optional<std::string> ReadNumberToken(TextFile& file, std::size_t max_length,
                                           SourceLocation where = SourceLocation::current());

/// The integer a token spells: optional sign, then decimal digits or "$" and
/// hexadecimal digits, within 32 bits; nothing when it is no valid integer.
std::optional<std::int32_t> ParseInteger(std::string_view token);

/// Reads an integer (a token of at most 32 characters). An invalid one leaves
/// error 106 pending and gives 0; nothing left to read gives 0 and no error.
/// The caller keeps its own variable's width of low bits.
std::int32_t ReadInteger(TextFile& file, SourceLocation where = SourceLocation::current());

/// One byte without taking it, or nothing at the physical end; for readers
/// built on these rules.
std::optional<std::uint8_t> PeekByte(TextFile& file);

/// Takes one byte, or nothing at the physical end.
std::optional<std::uint8_t> TakeByte(TextFile& file);
