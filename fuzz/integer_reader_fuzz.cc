// The integer reader, fed arbitrary tokens, files and key streams. The first
// byte picks where the rest of the input goes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "runtime.h"
#include "screen.h"
#include "text_io.h"

namespace {

constexpr std::size_t kMaxIntegerToken = 32;

bool OnlyNumberBytes(std::string_view token) {
  for (char c : token) {
    bool allowed = c == '+' || c == '-' || c == '$' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                   (c >= 'A' && c <= 'F');
    if (!allowed) return false;
  }
  return true;
}

void CheckToken(std::string_view token) {
  std::optional<std::int32_t> value = ParseInteger(token);
  FUZZ_CHECK(value == IntegerByTheRules(token));
  if (!OnlyNumberBytes(token)) FUZZ_CHECK(!value);
  if (value) FUZZ_CHECK(ParseInteger(IntegerText(*value)) == value);
}

// The result of one ReadInteger, held against the bytes it passed: blanks and
// control characters, then a token of at most 32 characters above 32, which
// stops only at the limit or before a character of code 32 or below.
void CheckRead(std::string_view passed, std::optional<std::uint8_t> next, std::int32_t value, int error) {
  std::string_view token = CheckedNumberToken(passed, kMaxIntegerToken, next);
  if (token.empty()) {
    FUZZ_CHECK(value == 0 && error == 0);
    FUZZ_CHECK(!next || *next == kCtrlZ);
    return;
  }
  std::optional<std::int32_t> expected = IntegerByTheRules(token);
  if (expected) {
    FUZZ_CHECK(error == 0 && value == *expected);
  } else {
    FUZZ_CHECK(error == 106 && value == 0);
  }
}

void ReadFromFile(std::string_view bytes) {
  std::int32_t value = 0;
  int error = 0;
  ReadScratchFileByNumbers(
      bytes,
      [&](TextFile& file) {
        value = ReadInteger(file);
        error = IoResult();
      },
      [&](std::string_view passed, std::optional<std::uint8_t> next) { CheckRead(passed, next, value, error); });
}

void ReadFromKeyboard(std::string_view keys) {
  ByteKeyHost host(keys, false);
  FreshConsole fresh(host);
  // The typed lines echo into the bottom row alone: what the reader takes does
  // not depend on the window, and scrolling the whole screen for every line was
  // most of the work. The line_editor target scrolls windows of every size.
  SetWindow(1, kScreenRows, kScreenColumns, kScreenRows);
  TextFile& keyboard = KeyboardInput();
  IoChecksSuspended checks;
  try {
    for (;;) {
      int lines_before = host.presents;
      std::size_t before = keyboard.position;
      std::int32_t value = ReadInteger(keyboard);
      int error = IoResult();
      std::string_view line = keyboard.buffer;
      std::size_t after = keyboard.position;
      FUZZ_CHECK(after <= line.size());
      // Typed lines end in CR LF, so a token never runs into the next line:
      // when a new line was fetched, the token is all the reader took of it.
      std::size_t start = 0;
      if (host.presents == lines_before) start = before;
      FUZZ_CHECK(start <= after);
      std::optional<std::uint8_t> next;
      if (after < line.size()) next = static_cast<std::uint8_t>(line[after]);
      CheckRead(line.substr(start, after - start), next, value, error);
      FUZZ_CHECK(next.has_value());
    }
  } catch (const ProgramStopped& stop) {
    FUZZ_CHECK(stop.status == 1 && host.Exhausted());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 60000) return -1;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: CheckToken(rest); break;
    case 1: ReadFromFile(rest); break;
    case 2: ReadFromKeyboard(rest); break;
  }
  return 0;
}
