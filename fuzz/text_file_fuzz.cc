// The text-file reader driven by a little program in the input's first bytes:
// byte 0 says how many operation bytes follow (low four bits), the rest is the
// file (or, for text_file_chunks, the rest repeated past the size of one read,
// so that reads cross from one buffered chunk into the next; the program then
// starts at the copy of the rest that begins a little before the end of the
// first read). Each
// operation byte picks ReadString (with a maximum length from its upper bits),
// SkipLine, EndOfFile or ReadInteger; the program repeats until the file ends.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "runtime.h"
#include "text_io.h"

namespace {

constexpr char kCarriageReturn = '\r', kLineFeed = '\n', kCtrlZChar = 26;

#ifdef TEXT_FILE_PAST_ONE_READ
constexpr bool kRepeatPastOneRead = true;
#else
constexpr bool kRepeatPastOneRead = false;
#endif
// A little more than the reader takes from a file at once.
constexpr std::size_t kPastOneRead = 64 * 1024 + 512;
// At least twice the longest single read of the program, so that the program
// arrives at the end of the first read in any phase.
constexpr std::size_t kLeadIn = 512;

// The reader's view of the file ends at the first Ctrl-Z.
struct Model {
  std::string_view bytes;
  std::size_t end;
};

void CheckReadString(const Model& file, std::size_t before, std::size_t after, std::size_t max_length,
                     const std::string& text) {
  FUZZ_CHECK(text.size() <= max_length);
  FUZZ_CHECK(after == before + text.size());
  FUZZ_CHECK(text == file.bytes.substr(before, text.size()));
  FUZZ_CHECK(text.find(kCarriageReturn) == std::string::npos);
  FUZZ_CHECK(text.find(kCtrlZChar) == std::string::npos);
  // The read stops only at its limit, a line end or the end of the file.
  if (text.size() < max_length) FUZZ_CHECK(after == file.end || file.bytes[after] == kCarriageReturn);
}

void CheckSkipLine(const Model& file, std::size_t before, std::size_t after) {
  std::size_t line_end = file.bytes.substr(0, file.end).find(kCarriageReturn, before);
  std::size_t expected = file.end;
  if (line_end != std::string_view::npos) {
    expected = line_end + 1;
    if (expected < file.end && file.bytes[expected] == kLineFeed) ++expected;
  }
  FUZZ_CHECK(after == expected);
}

// What the next operation's outcome depends on. The buffer's bytes are left
// out: they are the last ones read, which the other fields pin down.
struct ReaderState {
  std::size_t offset, position, buffered;
  bool physical_end, is_open;
  bool operator==(const ReaderState&) const = default;
};

ReaderState StateOf(const TextFile& file, std::size_t file_size) {
  return {FileOffset(file, file_size), file.position, file.buffer.size(), file.physical_end, file.is_open};
}

// Moves the reader to the start of the last copy of the repeated part that
// begins kLeadIn bytes or more before the end of the first read. From there it
// sees what it sees from the file's start, with the first read's end close
// ahead instead of 64 KiB of reading away. The first read itself is a real one,
// and the reader's state is the one reading up to that copy leaves. A file whose
// Ctrl-Z comes within the first read is read from its start.
void StartNearEndOfFirstRead(TextFile& file, std::size_t copy_length, std::size_t view_end) {
  PeekByte(file);
  FUZZ_CHECK(IoResult() == 0);
  std::size_t first_read = file.buffer.size();
  if (view_end < first_read || first_read <= kLeadIn) return;
  file.position = (first_read - kLeadIn) / copy_length * copy_length;
}

void RunProgram(std::string_view program, std::string_view bytes, std::size_t copy_length) {
  ByteKeyHost host("", false);
  FreshConsole fresh(host);
  WriteScratchFile(bytes);
  Model model{bytes, std::min(bytes.find(kCtrlZChar), bytes.size())};
  TextFile file;
  IoChecksSuspended checks;
  OpenText(file, ScratchFilePath());
  FUZZ_CHECK(IoResult() == 0);
  if (copy_length < bytes.size()) StartNearEndOfFirstRead(file, copy_length, model.end);
  if (program.empty()) program = "\x02";
  // Every pass of the program either moves on or ends at EndOfFile, except
  // ReadString at a line end; the bound makes such a program end too.
  std::size_t limit = std::min<std::size_t>(4 * (bytes.size() + 2) * program.size(), 100000);
  ReaderState pass_start{};
  for (std::size_t step = 0; step < limit; ++step) {
    // A whole pass that left the reader as it found it would repeat itself,
    // checks and all, up to the bound: nothing more is learnt by running it.
    if (step % program.size() == 0) {
      ReaderState now = StateOf(file, bytes.size());
      if (step > 0 && now == pass_start) break;
      pass_start = now;
    }
    auto operation = static_cast<std::uint8_t>(program[step % program.size()]);
    std::size_t before = FileOffset(file, bytes.size());
    int error = 0;
    switch (operation & 3) {
      case 0: {
        std::size_t max_length = 1 + (operation >> 2) * 4;
        std::string text = ReadString(file, max_length);
        error = IoResult();
        CheckReadString(model, before, FileOffset(file, bytes.size()), max_length, text);
        break;
      }
      case 1:
        SkipLine(file);
        error = IoResult();
        CheckSkipLine(model, before, FileOffset(file, bytes.size()));
        break;
      case 2: {
        bool at_end = EndOfFile(file);
        error = IoResult();
        FUZZ_CHECK(FileOffset(file, bytes.size()) == before);
        FUZZ_CHECK(at_end == (before == model.end));
        break;
      }
      case 3:
        ReadInteger(file);
        error = IoResult();
        FUZZ_CHECK(error == 0 || error == 106);
        error = 0;
        break;
    }
    FUZZ_CHECK(error == 0);
    FUZZ_CHECK(FileOffset(file, bytes.size()) <= model.end);
    if (FileOffset(file, bytes.size()) == model.end && EndOfFile(file)) break;
  }
  CloseText(file);
  FUZZ_CHECK(IoResult() == 0);
  FUZZ_CHECK(!file.is_open);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 60000) return -1;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t program_length = std::min<std::size_t>(data[0] % 16, size - 1);
  std::string_view file = input.substr(1 + program_length);
  if (kRepeatPastOneRead && !file.empty()) {
    // As many whole copies as reach past one read, made by doubling.
    std::size_t length = (kPastOneRead + file.size() - 1) / file.size() * file.size();
    std::string repeated(file);
    repeated.reserve(length);
    while (repeated.size() < length)
      repeated.append(repeated, 0, std::min(repeated.size(), length - repeated.size()));
    RunProgram(input.substr(1, program_length), repeated, file.size());
  } else {
    RunProgram(input.substr(1, program_length), file, file.size());
  }
  return 0;
}
