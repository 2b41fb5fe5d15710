/*
 * Writes padded text to the console and reads strings, lines and numbers from a file or the
 * keyboard through one buffer per TextFile. Readers look at the next byte with PeekByte, which
 * calls Refill once the buffer is used up, and advance the position themselves. Failures are
 * recorded with SetIoError, and while one is pending the operations skip their work. Those given a
 * SourceLocation pass it to CheckIo before they return.
 */
#include "text_io.h"

#include "codepage.h"
#include "file_open.h"
#include "run_error.h"
#include "screen.h"

namespace {

constexpr std::size_t kMaxFileName = 79;
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::uint8_t kCarriageReturn = 13, kLineFeed = 10;

// Refills an exhausted buffer: the keyboard with the next typed line, a file
// with its next chunk. False at the physical end.
bool Refill(TextFile& file) {
  file.position = 0;
  if (file.is_keyboard) {
    // Position is already 0, so the old line must go before the wait: if ReadTypedLine threw, its
    // bytes would otherwise be read again.
    file.buffer.clear();
    file.buffer = ReadTypedLine() + "\r\n";
    return true;
  }
  if (file.physical_end || file.stream == nullptr) {
    file.buffer.clear();
    return false;
  }
  // Growing the buffer to a whole chunk would fill it with zeros first, most
  // of the work for a small file: the first chunk goes through scratch space
  // and costs only the bytes it holds, and a buffer a whole chunk filled is
  // read into again in place.
  std::size_t got;
  if (file.buffer.size() == kReadChunk) {
    got = std::fread(file.buffer.data(), 1, kReadChunk, file.stream);
    file.buffer.resize(got);
  } else {
    static char scratch[kReadChunk];
    got = std::fread(scratch, 1, kReadChunk, file.stream);
    file.buffer.assign(scratch, got);
  }
  // A short chunk does not count as the end; only a read of nothing does, and physical_end then
  // keeps later calls from reading the stream again.
  if (got == 0) {
    if (std::ferror(file.stream)) SetIoError(kReadError);
    file.physical_end = true;
    return false;
  }
  return true;
}

// True when the statement may go on: no error pending and the file readable.
bool ReadyToRead(TextFile& file) {
  if (IoErrorPending()) return false;
  if (!file.is_open) {
    SetIoError(104);
    return false;
  }
  return true;
}

}  // namespace

std::string Padded(std::string_view text, int width) {
  std::string out;
  // The sign is tested first because a negative width would become huge as a size_t. Width 5 puts
  // two blanks before "abc"; text longer than the width is kept whole.
  if (width > 0 && static_cast<std::size_t>(width) > text.size()) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

std::string IntegerText(std::int64_t value, int width) { return Padded(std::to_string(value), width); }

void Write(std::string_view text, int width, SourceLocation where) {
  if (!IoErrorPending()) PutBytes(Padded(text, width));
  CheckIo(where);
}

void WriteInteger(std::int64_t value, int width, SourceLocation where) {
  Write(IntegerText(value, width), 0, where);
}

void WriteChar(std::uint8_t character, int width, SourceLocation where) {
  char text = static_cast<char>(character);
  Write(std::string_view(&text, 1), width, where);
}

void WriteLine(SourceLocation where) { Write("\r\n", 0, where); }

void WriteLine(std::string_view text, SourceLocation where) {
  Write(text, 0, where);
  WriteLine(where);
}

TextFile& KeyboardInput() {
  static TextFile keyboard = [] {
    TextFile file;
    file.is_keyboard = file.is_open = true;
    return file;
  }();
  return keyboard;
}

void OpenText(TextFile& file, std::string_view name, SourceLocation where) {
  if (IoErrorPending()) return CheckIo(where);
  if (file.stream) std::fclose(file.stream);
  // Dropping the old buffer and flags first leaves the file closed if the open below fails.
  file = TextFile{};
  name = name.substr(0, kMaxFileName);
  // An empty name reads the keyboard, through a buffer separate from that of KeyboardInput.
  if (name.empty()) {
    file.is_keyboard = file.is_open = true;
    return CheckIo(where);
  }
  std::string path = FileNameUtf8(name);
  // A C string ends at its first zero byte, so such a path could name a different file.
  if (path.find('\0') != std::string::npos) {
    SetIoError(2);
    return CheckIo(where);
  }
  int error = 0;
  std::FILE* stream = OpenReadableFile(path, error);
  if (stream == nullptr) {
    SetIoError(error);
    return CheckIo(where);
  }
  file.stream = stream;
  file.is_open = true;
  CheckIo(where);
}

void CloseText(TextFile& file, SourceLocation where) {
  if (IoErrorPending()) return CheckIo(where);
  if (!file.is_open) {
    SetIoError(103);
  } else if (file.stream && std::fclose(file.stream) != 0) {
    SetIoError(kReadError);
  }
  // The file is reset even when fclose reports failure, because the stream may not be used after
  // that call.
  file = TextFile{};
  CheckIo(where);
}

std::optional<std::uint8_t> PeekByte(TextFile& file) {
  // After a successful Refill the buffer holds at least one byte, since a typed line always brings
  // its CR and LF, so the index below is valid.
  if (file.position >= file.buffer.size() && !Refill(file)) return std::nullopt;
  return static_cast<std::uint8_t>(file.buffer[file.position]);
}

std::optional<std::uint8_t> TakeByte(TextFile& file) {
  std::optional<std::uint8_t> byte = PeekByte(file);
  if (byte) ++file.position;
  return byte;
}

// Peeks without consuming, so on the keyboard it may wait for a line. An error counts as the end,
// which lets a loop that reads until the end finish.
bool EndOfFile(TextFile& file, SourceLocation where) {
  if (!ReadyToRead(file)) {
    CheckIo(where);
    return true;
  }
  std::optional<std::uint8_t> next = PeekByte(file);
  CheckIo(where);
  return !next || *next == kCtrlZ;
}

// Stops before the carriage return and leaves it for SkipLine; without that call, further reads
// give empty strings. With max_length 3, a line "abcdef" gives "abc" and then "def".
std::string ReadString(TextFile& file, std::size_t max_length, SourceLocation where) {
  std::string text;
  if (ReadyToRead(file)) {
    for (std::optional<std::uint8_t> next = PeekByte(file);
         next && *next != kCarriageReturn && *next != kCtrlZ && text.size() < max_length;
         next = PeekByte(file)) {
      text += static_cast<char>(*next);
      ++file.position;
    }
  }
  CheckIo(where);
  return text;
}

void SkipLine(TextFile& file, SourceLocation where) {
  if (ReadyToRead(file)) {
    for (std::optional<std::uint8_t> next = PeekByte(file); next && *next != kCtrlZ; next = PeekByte(file)) {
      ++file.position;
      if (*next == kCarriageReturn) {
        // The line feed may lie in the next chunk, so this peek can refill. A typed line has both
        // bytes in the buffer, so finding its end does not wait for another line.
        if (PeekByte(file) == kLineFeed) ++file.position;
        break;
      }
    }
  }
  CheckIo(where);
}

std::optional<std::string> ReadNumberToken(TextFile& file, std::size_t max_length, SourceLocation where) {
  if (!ReadyToRead(file)) {
    CheckIo(where);
    return std::nullopt;
  }
  std::optional<std::uint8_t> next = PeekByte(file);
  // Line ends count as blanks here, so the number may stand on a later line; Ctrl-Z has to be
  // excluded by name.
  while (next && *next <= 32 && *next != kCtrlZ) {
    ++file.position;
    next = PeekByte(file);
  }
  std::string token;
  while (next && *next > 32 && token.size() < max_length) {
    token += static_cast<char>(*next);
    ++file.position;
    next = PeekByte(file);
  }
  CheckIo(where);
  if (token.empty()) return std::nullopt;
  return token;
}

// Accepts an optional sign, then decimal digits or $ and hexadecimal digits; a sign or $ with no
// digits after it gives nothing.
std::optional<std::int32_t> ParseInteger(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.remove_prefix(1);
  }
  bool hexadecimal = !token.empty() && token[0] == '$';
  if (hexadecimal) token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (char c : token) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hexadecimal && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hexadecimal && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    magnitude = magnitude * (hexadecimal ? 16 : 10) + static_cast<std::uint64_t>(digit);
    // Checking after each digit keeps the magnitude within 32 bits, so the next multiplication
    // cannot overflow 64 bits.
    if (magnitude > 0xFFFFFFFFull) return std::nullopt;
  }
  if (hexadecimal) {
    // A hexadecimal number spells the 32 bits themselves: $FFFFFFFF is -1.
    auto bits = static_cast<std::uint32_t>(magnitude);
    // Negation is done on unsigned bits, where wrapping is defined: -$1 becomes $FFFFFFFF, which
    // is -1.
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }
  // The negative range reaches one further: -2147483648 is accepted, 2147483648 is not.
  if (magnitude > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                            : static_cast<std::int64_t>(magnitude));
}

std::int32_t ReadInteger(TextFile& file, SourceLocation where) {
  std::optional<std::string> token = ReadNumberToken(file, 32, where);
  // No token, at the end of the text or after an error, reads as 0 without adding an error of its
  // own.
  if (!token) return 0;
  std::optional<std::int32_t> value = ParseInteger(*token);
  if (!value) {
    // ReadNumberToken has already made its check, so an error found while parsing needs another
    // CheckIo.
    SetIoError(106);
    CheckIo(where);
    return 0;
  }
  return *value;
}
