// The terminal host's key decoder over arbitrary bytes: however the reads cut
// them, the same keys come out, and every key is one the console has.
// The first byte picks where the reads are cut.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "terminal_keys.h"

namespace {

// Some of xterm's key strings, as terminfo names them.
const std::vector<std::pair<std::string, std::string>> kKeyStrings = {
    {"\x1bOA", "kcuu1"},  {"\x1bOB", "kcud1"},  {"\x1bOD", "kcub1"},   {"\x1bOC", "kcuf1"}, {"\x1bOH", "khome"},
    {"\x1bOF", "kend"},   {"\x1b[5~", "kpp"},   {"\x1b[6~", "knp"},    {"\x1b[2~", "kich1"}, {"\x1b[3~", "kdch1"},
    {"\x1bOP", "kf1"},    {"\x1b[15~", "kf5"},  {"\x1b[24~", "kf12"},  {"\x1bOM", "kent"},  {"\x7f", "kbs"},
    {"\x1b[1;5P", "kf25"}, {"\x1b[1;2A", "kUP"},
};

bool IsConsoleKey(Key key) {
  if (key.code != 0) return key.scan == 0;
  switch (key.scan) {
    case 71: case 72: case 73: case 75: case 77: case 79: case 80: case 81: case 82: case 83: case 133: case 134:
      return true;
    default:
      return key.scan >= 59 && key.scan <= 68;
  }
}

std::vector<Key> Decode(std::string_view bytes, unsigned cuts) {
  TerminalKeyDecoder decoder(kKeyStrings);
  std::vector<Key> keys;
  auto take = [&keys](const std::vector<Key>& decoded) { keys.insert(keys.end(), decoded.begin(), decoded.end()); };
  for (std::size_t at = 0, step = 0; at < bytes.size(); ++step) {
    std::size_t length = cuts == 0 ? bytes.size() : 1 + ((cuts >> (step % 8)) & 7);
    length = std::min(length, bytes.size() - at);
    take(decoder.Feed(bytes.substr(at, length)));
    at += length;
  }
  if (decoder.EscapePending()) take(decoder.Flush());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool kLocale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  FUZZ_CHECK(kLocale);
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<Key> whole = Decode(bytes, 0), cut = Decode(bytes, data[0] | 1u);
  FUZZ_CHECK(whole.size() == cut.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    FUZZ_CHECK(whole[i].code == cut[i].code && whole[i].scan == cut[i].scan);
    FUZZ_CHECK(IsConsoleKey(whole[i]));
  }
  return 0;
}
