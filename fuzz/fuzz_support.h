// What the fuzz targets share: run-time error stops turned into exceptions, a
// fresh console for every input, keys decoded from the input's bytes, and the
// check that stops the fuzzer when an invariant fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console_host.h"
#include "screen.h"
#include "text_io.h"

// Run-time error stops and the end of the keys, outcomes of an input and not
// faults, throw ProgramStopped.
#include "stops_throw.h"

/// For one input: starts console, pending I/O error, keyboard file and heap
/// afresh on host, with run-time error stops throwing ProgramStopped; at the
/// end closes the files a stop left open and drops what the console kept, so
/// that every allocation of the input is released within it.
class FreshConsole {
 public:
  /// Starts the input on host.
  explicit FreshConsole(ConsoleHost& host);
  /// Ends the input, releasing what it left behind.
  ~FreshConsole();
  FreshConsole(const FreshConsole&) = delete;
  FreshConsole& operator=(const FreshConsole&) = delete;
};

/// The value the integer rules give a token (optional sign, then decimal
/// digits or "$" and hexadecimal digits, within 32 bits), found with the
/// standard library's conversion of the bare digits; nothing for no integer.
std::optional<std::int32_t> IntegerByTheRules(std::string_view token);

/// Closes the files the program opened and left open when a run-time error
/// stop unwound past them: the real stop ends the process, the fuzz target goes
/// on to the next input.
void CloseFilesLeftOpen();

/// The text-file reading rules applied to bytes in memory, to hold the
/// reader's results against: the file ends at its first Ctrl-Z.
struct TextModel {
  /// Reads bytes from their start.
  explicit TextModel(std::string_view bytes);

  /// True when no character is left before the end.
  bool AtEnd() const { return at >= end; }

  /// Passes characters of code 32 and below, then takes at most max_length
  /// characters above 32.
  std::string_view Token(std::size_t max_length);

  /// Takes at most max_length characters before the line end.
  std::string_view Line(std::size_t max_length);

  /// Passes the next CR and an LF right after it, or everything up to the end.
  void SkipLine();

  /// The whole file.
  std::string_view bytes;
  /// Where the reader's view of it ends: the first Ctrl-Z or the physical end.
  std::size_t end;
  /// The next byte to read.
  std::size_t at = 0;
};

/// Reports a failed invariant and aborts, so that libFuzzer keeps the input.
[[noreturn]] void InvariantFailed(const char* condition, const char* file, int line);

/// Checks an invariant in every build type.
#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : InvariantFailed(#condition, __FILE__, __LINE__))

/// Keys decoded from bytes: 0x00 or 0xE0 followed by a byte is an extended key
/// with that scan code, any other byte the key of that character. Once the
/// bytes are used up it gives Enter forever, or nothing when told so.
class ByteKeyHost : public ConsoleHost {
 public:
  /// Serves the keys of bytes, which must outlive the host.
  ByteKeyHost(std::string_view bytes, bool enter_forever) : bytes_(bytes), enter_forever_(enter_forever) {}

  /// The console host's operations: no screen is shown, no time passes.
  void Present(const Console& console) override;
  std::optional<Key> NextKey(const Console& console) override;
  void Beep() override {}
  void Sleep(const Console&, int) override {}
  void Finish(const Console&) override {}

  /// True once every byte has been handed out as a key.
  bool Exhausted() const { return at_ == bytes_.size(); }

  /// How often the console has shown the screen: once per wait for a key or a line.
  int presents = 0;

  /// Called with the console before every key it hands out and at every
  /// Present, for targets that check the console's state as it changes.
  std::function<void(const Console&)> on_console;

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool enter_forever_;
};

/// How many bytes of the file the reader has passed: what it has read from the
/// stream less what of the buffered chunk is still unread; the buffer is
/// dropped once the physical end is met.
std::size_t FileOffset(const TextFile& file, std::size_t file_size);

/// Reads bytes, written to the scratch file, to their end with one number
/// reader and checks suspended: read(file) reads one number and takes its
/// result, then check(passed, next) sees the bytes that read passed and the byte
/// after them (nothing at the end). Stops at the end or at a read that took nothing.
void ReadScratchFileByNumbers(
    std::string_view bytes, const std::function<void(TextFile& file)>& read,
    const std::function<void(std::string_view passed, std::optional<std::uint8_t> next)>& check);

/// The token a number read took, checked against the bytes it passed: blanks and
/// control characters but Ctrl-Z, then at most max_length characters above 32,
/// ending at the limit or before next, a character of code 32 or below.
std::string_view CheckedNumberToken(std::string_view passed, std::size_t max_length,
                                    std::optional<std::uint8_t> next);

/// The console's window and cursor lie on the screen, the cursor inside the window.
void CheckConsoleGeometry(const Console& console);

/// A path of this process's own, at most 79 characters, for a file the target
/// rewrites with each input.
const std::string& ScratchFilePath();

/// Replaces the scratch file's contents with bytes.
void WriteScratchFile(std::string_view bytes);

/// Creates or replaces the file at path with bytes.
void WriteFileBytes(const std::string& path, std::string_view bytes);

/// The text content of HTML or SVG markup: tags removed and the entities
/// "&amp;", "&lt;", "&gt;" and "&quot;" unescaped; false when a '&' starts no
/// such entity, a '>' stands outside a tag or a tag is left open, so that text
/// that was not escaped shows. The text replaces what text held.
bool MarkupText(std::string_view markup, std::string& text);

/// True when text holds no control byte (below 32, or 127) other than those in allowed.
bool HasNoControlByte(std::string_view text, std::string_view allowed = {});

/// True when the text content of markup (as MarkupText finds it) is row y
/// (1-25) of the screen in glyphs: all 80 cells, or when trimmed, both without
/// their trailing blanks, as a line of FrameText's frame has them.
bool MarkupShowsRow(std::string_view markup, const ScreenBuffer& screen, int y, bool trimmed);

/// Decodes text as strict UTF-8 (no overlong forms, no surrogates, nothing past
/// U+10FFFF), handing each character to each, which returns false to stop
/// there; false when the text up to that point is not strict UTF-8.
template <typename Each>
bool ForEachStrictUtf8(std::string_view text, Each each) {
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<std::uint8_t>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                       : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<std::uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3Fu);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (!each(c)) return true;
    i += length;
  }
  return true;
}

/// The window, in 1-based screen edges, that a line-editing input has chosen.
struct EditingWindow {
  int left, top, right, bottom;

  /// Whether the console's current window is this one.
  bool IsWindowOf(const Console& console) const {
    return console.window_left == left && console.window_top == top && console.window_right == right &&
           console.window_bottom == bottom;
  }
};

/// Starts a line-editing input on the console: the window its first four bytes
/// choose, the cursor where its next two place it, and a screen no echo could
/// produce, so that a cell written outside the window shows.
EditingWindow StartLineEditing(const std::uint8_t* data);

/// Checks that every cell outside the window still holds what StartLineEditing
/// put there.
void CheckNothingWrittenOutside(const ScreenBuffer& screen, const EditingWindow& window);
