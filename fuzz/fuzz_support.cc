/*
 * Gives the fuzz targets a clean console for every input, a second reading of the text rules to
 * compare with the program's, and checks of what it shows. The linker-wrapped stdio calls keep a
 * map from open streams to bytes read; FreshConsole closes what is left in it, and FileOffset
 * works out from it how far a text file has been read. ReadScratchFileByNumbers ties these
 * together, handing a target the bytes each read passed. A broken invariant aborts the process,
 * which is how a target reports a failure.
 */
#include "fuzz_support.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <fcntl.h>
#include <unistd.h>

#include "codepage.h"
#include "heap.h"
#include "runtime.h"
#include "screen.h"
#include "text_io.h"

// Every fuzz target links with fopen, fdopen, fclose and fread wrapped, so that
// the files the program opens, and how much of each it has read, are known.
extern "C" std::FILE* __real_fopen(const char* path, const char* mode);
extern "C" std::FILE* __real_fdopen(int descriptor, const char* mode);
extern "C" int __real_fclose(std::FILE* stream);
extern "C" std::size_t __real_fread(void* buffer, std::size_t size, std::size_t count, std::FILE* stream);

namespace {

// Each open stream with the bytes fread has delivered from it.
std::map<std::FILE*, std::size_t>& OpenFiles() {
  static std::map<std::FILE*, std::size_t> files;
  return files;
}

}  // namespace

extern "C" std::FILE* __wrap_fopen(const char* path, const char* mode) {
  std::FILE* stream = __real_fopen(path, mode);
  // A failed open has no stream to track; a new one starts with nothing read.
  if (stream != nullptr) OpenFiles()[stream] = 0;
  return stream;
}

extern "C" std::FILE* __wrap_fdopen(int descriptor, const char* mode) {
  std::FILE* stream = __real_fdopen(descriptor, mode);
  if (stream != nullptr) OpenFiles()[stream] = 0;
  return stream;
}

extern "C" int __wrap_fclose(std::FILE* stream) {
  // The entry goes before the stream is closed, because a later open may return the same pointer.
  OpenFiles().erase(stream);
  return __real_fclose(stream);
}

extern "C" std::size_t __wrap_fread(void* buffer, std::size_t size, std::size_t count, std::FILE* stream) {
  std::size_t got = __real_fread(buffer, size, count, stream);
  auto file = OpenFiles().find(stream);
  // Streams opened by other means, such as stdin, are not in the map and are left uncounted. fread
  // returns whole items, hence the multiplication by size.
  if (file != OpenFiles().end()) file->second += got * size;
  return got;
}

// Closing through the wrapper also erases the entry, so the loop takes the first one afresh each
// time and ends when the map is empty.
void CloseFilesLeftOpen() {
  while (!OpenFiles().empty()) __wrap_fclose(OpenFiles().begin()->first);
}

namespace {

// The keyboard file keeps the rest of a typed line between reads; a new input
// must not see the last one's.
void ResetKeyboard() {
  TextFile& keyboard = KeyboardInput();
  keyboard = TextFile{};
  keyboard.is_keyboard = keyboard.is_open = true;
}

}  // namespace

// The stop hook comes first, so that a program stop reaches the target as a ProgramStopped
// exception it can catch. The host must outlive this object's use of the console.
FreshConsole::FreshConsole(ConsoleHost& host) {
  SetStopHookForTesting(ThrowProgramStopped);
  CloseFilesLeftOpen();
  AttachConsole(host);
  // The result is dropped: the call is made to clear an error left by the previous input.
  IoResult();
  ResetHeap();
  ResetKeyboard();
}

// Runs also when a check returns early or an exception passes, so no open file, typed text or
// pending error reaches the next input.
FreshConsole::~FreshConsole() {
  CloseFilesLeftOpen();
  ResetKeyboard();
  TheConsole().previous_line = std::string();
  IoResult();
}

// Takes an optional sign, then decimal digits or a $ with hexadecimal ones, and nothing after
// them. An empty token gives no value here; callers that read it as zero test for it first.
std::optional<std::int32_t> IntegerByTheRules(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  bool hexadecimal = !token.empty() && token.front() == '$';
  if (hexadecimal) token.remove_prefix(1);
  // A sign or a $ with no digits behind it is no number.
  if (token.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  // Parsing into an unsigned type accepts no further sign, so "--5" fails, and the end pointer
  // shows trailing characters, as in "12a".
  auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), magnitude, hexadecimal ? 16 : 10);
  if (error == std::errc::result_out_of_range) return std::nullopt;
  if (error != std::errc{} || end != token.data() + token.size()) return std::nullopt;
  if (hexadecimal) {
    // Hexadecimal may fill all 32 bits and is then taken as a signed pattern: $FFFFFFFF gives -1,
    // and so does -$1, by unsigned subtraction from zero.
    if (magnitude > 0xFFFFFFFFu) return std::nullopt;
    auto bits = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
  }
  // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not. The
  // negation is done in 64 bits because that magnitude does not fit in 32.
  if (magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu)) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                            : static_cast<std::int64_t>(magnitude));
}

// The text ends before its first Ctrl-Z. Without one, find returns npos, the largest value, and
// min picks the size.
TextModel::TextModel(std::string_view text)
    : bytes(text), end(std::min(text.find(static_cast<char>(kCtrlZ)), text.size())) {}

// Line ends count as blanks, so a token may come from a later line. A token cut at max_length
// leaves its remaining characters for the next call.
std::string_view TextModel::Token(std::size_t max_length) {
  while (at < end && static_cast<std::uint8_t>(bytes[at]) <= 32) ++at;
  std::size_t start = at;
  while (at < end && static_cast<std::uint8_t>(bytes[at]) > 32 && at - start < max_length) ++at;
  return bytes.substr(start, at - start);
}

// Stops at a CR without taking it, so SkipLine must follow to reach the next line; a lone LF is
// part of the line.
std::string_view TextModel::Line(std::size_t max_length) {
  std::size_t start = at;
  while (at < end && bytes[at] != '\r' && at - start < max_length) ++at;
  return bytes.substr(start, at - start);
}

// Drops what Line left, then the CR and an LF directly after it. At the end of the text it changes
// nothing.
void TextModel::SkipLine() {
  while (at < end && bytes[at] != '\r') ++at;
  if (at < end) {
    ++at;
    if (at < end && bytes[at] == '\n') ++at;
  }
}

void InvariantFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, condition);
  std::abort();
}

void ByteKeyHost::Present(const Console& console) {
  ++presents;
  if (on_console) on_console(console);
}

std::optional<Key> ByteKeyHost::NextKey(const Console& console) {
  if (on_console) on_console(console);
  // Once the bytes run out, the host either types Enter without end, which lets every pause
  // finish, or reports that no key is left.
  if (at_ == bytes_.size()) return enter_forever_ ? std::optional<Key>(Key{13}) : std::nullopt;
  auto byte = static_cast<std::uint8_t>(bytes_[at_++]);
  // A 0x00 or 0xE0 byte announces an extended key whose code is the next byte: 00 48 gives Key{0,
  // 0x48}. As the very last byte it has no code to follow and is passed on as a plain key.
  if ((byte == 0x00 || byte == 0xE0) && at_ < bytes_.size())
    return Key{0, static_cast<std::uint8_t>(bytes_[at_++])};
  return Key{byte};
}

// Tells how many of the file's bytes the program has consumed, not how many were fetched. With
// 8192 bytes read, a 4096-byte chunk in the buffer and position 10, that is 8192 - 4096 + 10 =
// 4106.
std::size_t FileOffset(const TextFile& file, std::size_t file_size) {
  if (file.physical_end) return file_size;
  if (file.stream == nullptr) return file.position;
  // The stream stands after the chunk in the buffer. Counted at fread rather
  // than asked of the stream: ftell costs a system call, several per operation.
  auto stream = OpenFiles().find(file.stream);
  FUZZ_CHECK(stream != OpenFiles().end());
  std::size_t after_chunk = stream->second;
  // Also keeps the unsigned subtraction below from wrapping.
  FUZZ_CHECK(after_chunk >= file.buffer.size() && after_chunk <= file_size);
  return after_chunk - file.buffer.size() + file.position;
}

// Splits the bytes one number read passed into leading blanks and the token, and checks that the
// read began and stopped where the rules say.
std::string_view CheckedNumberToken(std::string_view passed, std::size_t max_length,
                                    std::optional<std::uint8_t> next) {
  std::size_t skipped = 0;
  while (skipped < passed.size() && static_cast<std::uint8_t>(passed[skipped]) <= 32) {
    // Ctrl-Z is itself below 32 but ends the text, so a read that skipped it as a blank went too
    // far.
    FUZZ_CHECK(static_cast<std::uint8_t>(passed[skipped]) != kCtrlZ);
    ++skipped;
  }
  std::string_view token = passed.substr(skipped);
  FUZZ_CHECK(token.size() <= max_length);
  for (char c : token) FUZZ_CHECK(static_cast<std::uint8_t>(c) > 32);
  // A token shorter than the limit can only have stopped at a blank or the file's end; one at the
  // limit may be cut before any byte.
  if (token.size() < max_length && next) FUZZ_CHECK(*next <= 32);
  return token;
}

// Calls read until the file ends or a call passes no bytes, and gives check the bytes passed and
// the one that comes next, if there is one.
void ReadScratchFileByNumbers(
    std::string_view bytes, const std::function<void(TextFile& file)>& read,
    const std::function<void(std::string_view passed, std::optional<std::uint8_t> next)>& check) {
  ByteKeyHost host("", false);
  FreshConsole fresh(host);
  WriteScratchFile(bytes);
  TextFile file;
  IoChecksSuspended checks;
  OpenText(file, ScratchFilePath());
  FUZZ_CHECK(IoResult() == 0);
  // Every round that continues has passed at least one byte, so this bound is enough to reach the
  // end.
  for (std::size_t reads = 0; reads <= bytes.size() + 1; ++reads) {
    std::size_t before = FileOffset(file, bytes.size());
    read(file);
    std::size_t after = FileOffset(file, bytes.size());
    FUZZ_CHECK(before <= after && after <= bytes.size());
    std::optional<std::uint8_t> next;
    if (after < bytes.size()) next = static_cast<std::uint8_t>(bytes[after]);
    check(bytes.substr(before, after - before), next);
    if (EndOfFile(file) || after == before) break;
  }
  FUZZ_CHECK(IoResult() == 0);
  CloseText(file);
  FUZZ_CHECK(IoResult() == 0);
}

// The cursor is held in screen coordinates, counted from 1, and so is compared with the window's
// edges directly.
void CheckConsoleGeometry(const Console& console) {
  FUZZ_CHECK(1 <= console.window_left && console.window_left <= console.window_right &&
             console.window_right <= kScreenColumns);
  FUZZ_CHECK(1 <= console.window_top && console.window_top <= console.window_bottom &&
             console.window_bottom <= kScreenRows);
  FUZZ_CHECK(console.window_left <= console.cursor_x && console.cursor_x <= console.window_right);
  FUZZ_CHECK(console.window_top <= console.cursor_y && console.cursor_y <= console.window_bottom);
}

const std::string& ScratchFilePath() {
  // Removed with the process's statics, so the folder holds no leftovers.
  struct ScratchFile {
    ScratchFile() {
      // Memory-backed where there is such a folder: the file is rewritten per input.
      path = access("/dev/shm", W_OK) == 0 ? "/dev/shm/fuzz-scratch-XXXXXX" : "/tmp/fuzz-scratch-XXXXXX";
      // mkstemp replaces the X's in place and creates the file, giving each process its own. Only
      // the name is kept, as writers open it by path.
      int descriptor = mkstemp(path.data());
      if (descriptor < 0) {
        std::perror("mkstemp");
        std::abort();
      }
      close(descriptor);
    }
    ~ScratchFile() { std::remove(path.c_str()); }
    std::string path;
  };
  static const ScratchFile file;
  return file.path;
}

void WriteScratchFile(std::string_view bytes) { WriteFileBytes(ScratchFilePath(), bytes); }

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  // Cut to length after writing rather than emptied first, so that a file
  // rewritten with every input keeps its pages.
  int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  bool written = descriptor >= 0;
  for (std::size_t at = 0; written && at < bytes.size();) {
    ssize_t count = ::write(descriptor, bytes.data() + at, bytes.size() - at);
    // A write may take only part of the bytes, so the loop goes on from there; a count of zero is
    // treated as failure, or it could repeat forever.
    written = count > 0;
    if (written) at += static_cast<std::size_t>(count);
  }
  // Drops the tail of a longer predecessor: 40 bytes written over 100 would otherwise leave 60 old
  // ones.
  written = written && ::ftruncate(descriptor, static_cast<off_t>(bytes.size())) == 0;
  if (descriptor >= 0 && ::close(descriptor) != 0) written = false;
  if (!written) {
    std::perror(path.c_str());
    std::abort();
  }
}

// Turns markup into the text it shows by dropping tags and decoding four entities. Returns false
// on an unclosed tag, a bare > or an unknown entity, with text then holding only what came before.
bool MarkupText(std::string_view markup, std::string& text) {
  static constexpr std::string_view kEntities[][2] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}};
  text.clear();
  // Plain text is copied a stretch at a time, found by a plain loop: the
  // standard searches are intercepted by the sanitizers byte by byte.
  auto special = [&](std::size_t from) {
    while (from < markup.size() && markup[from] != '<' && markup[from] != '&' && markup[from] != '>') ++from;
    return from;
  };
  for (std::size_t at = 0; at < markup.size();) {
    std::size_t next = special(at);
    text.append(markup.data() + at, next - at);
    at = next;
    if (at == markup.size()) break;
    if (markup[at] == '<') {
      std::size_t end = at + 1;
      while (end < markup.size() && markup[end] != '<' && markup[end] != '>') ++end;
      if (end == markup.size() || markup[end] != '>') return false;
      at = end + 1;
    } else if (markup[at] == '&') {
      // Each entity adds one character, so an unchanged length means none matched.
      std::size_t before = text.size();
      for (const auto& entity : kEntities)
        if (markup.size() - at >= entity[0].size() &&
            std::equal(entity[0].begin(), entity[0].end(), markup.begin() + static_cast<std::ptrdiff_t>(at))) {
          text += entity[1];
          at += entity[0].size();
          break;
        }
      if (text.size() == before) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool HasNoControlByte(std::string_view text, std::string_view allowed) {
  auto allowed_byte = [&](char c) {
    auto byte = static_cast<std::uint8_t>(c);
    return (byte >= 32 && byte != 127) || allowed.find(c) != std::string_view::npos;
  };
  // Eight bytes at a time, a byte at a time only in a word that may hold one:
  // the pages checked run to tens of kilobytes for every input.
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    // Sets the high bit of a byte below 32: 0x0A - 0x20 wraps to 0xEA, while 0x41 - 0x20 stays
    // 0x21. Masking with ~word leaves out bytes from 0x80 up. A borrow can mark the byte above a
    // real hit by mistake, but no hit is missed, and the loop below decides byte by byte.
    std::uint64_t below_32 = (word - 0x20 * kOnes) & ~word & kHighs;
    // The exclusive or turns 127 into zero, and subtracting one then sets the high bit of a zero
    // byte.
    std::uint64_t deletes = ((word ^ 0x7F * kOnes) - kOnes) & ~(word ^ 0x7F * kOnes) & kHighs;
    if ((below_32 | deletes) == 0) continue;
    for (std::size_t i = at; i < at + 8; ++i)
      if (!allowed_byte(text[i])) return false;
  }
  // Fewer than eight bytes remain here.
  for (; at < text.size(); ++at)
    if (!allowed_byte(text[at])) return false;
  return true;
}

namespace {

// A glyph's UTF-8 bytes in a plain record: the matcher below reads them for
// every character of every row shown.
struct GlyphBytes {
  std::uint8_t size = 0;
  std::array<char, 4> bytes{};
};

// The code page asked once for every byte rather than for every cell.
const std::array<GlyphBytes, 256>& GlyphTable() {
  static const std::array<GlyphBytes, 256> table = [] {
    std::array<GlyphBytes, 256> glyphs;
    for (std::size_t byte = 0; byte < glyphs.size(); ++byte) {
      std::string utf8;
      AppendUtf8(utf8, GlyphOf(static_cast<std::uint8_t>(byte)));
      glyphs[byte].size = static_cast<std::uint8_t>(utf8.size());
      std::copy(utf8.begin(), utf8.end(), glyphs[byte].bytes.begin());
    }
    return glyphs;
  }();
  return table;
}

}  // namespace

bool MarkupShowsRow(std::string_view markup, const ScreenBuffer& screen, int y, bool trimmed) {
  const std::array<GlyphBytes, 256>& glyphs = GlyphTable();
  // A row's cells lie side by side, so cells[0] to cells[79] are columns 1 to 80 of row y, itself
  // counted from 1.
  const ScreenCell* cells = &CellAt(screen, 1, y);
  int end = kScreenColumns;
  if (trimmed)
    while (end > 0 && glyphs[cells[end - 1].character].size == 1 && glyphs[cells[end - 1].character].bytes[0] == ' ')
      --end;
  // The row's glyphs, then the markup's text matched with them as it is
  // decoded, without building it: this runs for every row shown. After the
  // last glyph only the blanks trimming drops may follow.
  std::array<char, kScreenColumns * 4> expected;
  std::size_t length = 0;
  for (int x = 0; x < end; ++x) {
    const GlyphBytes& glyph = glyphs[cells[x].character];
    for (std::size_t i = 0; i < glyph.size; ++i) expected[length++] = glyph.bytes[i];
  }
  static constexpr std::string_view kEntities[][2] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}};
  const char* text = markup.data();
  const std::size_t size = markup.size();
  std::size_t matched = 0;
  for (std::size_t at = 0; at < size;) {
    char c = text[at];
    if (c == '<') {
      ++at;
      while (at < size && text[at] != '<' && text[at] != '>') ++at;
      if (at == size || text[at] != '>') return false;
      ++at;
      continue;
    }
    if (c == '>') return false;
    if (c == '&') {
      const std::string_view* found = nullptr;
      for (const auto& entity : kEntities) {
        std::string_view name = entity[0];
        bool here = size - at >= name.size();
        for (std::size_t i = 0; here && i < name.size(); ++i) here = text[at + i] == name[i];
        // The pair decays to a pointer to its name, so found[1] is the character it stands for.
        if (here) found = entity;
      }
      if (found == nullptr) return false;
      c = found[1][0];
      at += found[0].size();
    } else {
      ++at;
    }
    // Within the row each character must equal the expected byte; beyond it only blanks pass, and
    // only when trimmed.
    if (matched < length ? expected[matched] != c : !trimmed || c != ' ') return false;
    ++matched;
  }
  // Trailing blanks may carry matched past length; a smaller count means the markup ended before
  // the row did.
  return matched >= length;
}

namespace {

// A cell no echo could produce, so that one written outside the window shows.
constexpr ScreenCell kUntouchedCell{0xB0, 0x1E};

}  // namespace

// Needs at least six bytes of data. Each remainder keeps its edge on the screen and not before the
// opposite one: a first byte of 79 gives left 80, and right is then 80 + data[2] % 1 = 80.
EditingWindow StartLineEditing(const std::uint8_t* data) {
  EditingWindow window;
  window.left = 1 + data[0] % kScreenColumns;
  window.top = 1 + data[1] % kScreenRows;
  window.right = window.left + data[2] % (kScreenColumns + 1 - window.left);
  window.bottom = window.top + data[3] % (kScreenRows + 1 - window.top);
  for (ScreenCell& cell : ScreenMemory()) cell = kUntouchedCell;
  SetWindow(window.left, window.top, window.right, window.bottom);
  // Offsets run from -128 to 127, so positions outside the window are requested too.
  MoveCursor(data[4] - 128, data[5] - 128);
  return window;
}

// Relies on StartLineEditing having filled the whole screen with the marker cell; what stands
// inside the window is not looked at.
void CheckNothingWrittenOutside(const ScreenBuffer& screen, const EditingWindow& window) {
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x)
      if (x < window.left || x > window.right || y < window.top || y > window.bottom) {
        FUZZ_CHECK(CellAt(screen, x, y) == kUntouchedCell);
      }
}
