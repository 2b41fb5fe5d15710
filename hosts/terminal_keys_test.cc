/*
 * Feeds byte strings to a TerminalKeyDecoder, cut as separate reads might cut them, and compares
 * the keys that come out with the expected ones. Each case gets its own decoder and passes its
 * reads to Feed in order, so bytes left pending by one read meet the next. A case that ends in an
 * escape with nothing after it also calls Flush, which stands in for the time that would have run
 * out. The keys of all these calls gather in one list, so their order and number are checked, not
 * which call gave them.
 */
#include "terminal_keys.h"

#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Some of xterm's key strings, as terminfo names them.
const std::vector<std::pair<std::string, std::string>> kXtermKeys = {
    {"\x1bOA", "kcuu1"}, {"\x1bOB", "kcud1"}, {"\x1b[3~", "kdch1"}, {"\x1bOP", "kf1"},
    {"\x1b[24~", "kf12"}, {"\x1bOM", "kent"}, {"\x7f", "kbs"},     {"\x1b[1;5P", "kf25"},
    {"\x1b[<", "kmous"},
};

struct KeyCase {
  std::string name;
  std::vector<std::string> reads;  // the bytes, as the reads cut them
  // Also the value expected of EscapePending after the last read, so a false here checks that no
  // escape is left waiting.
  bool then_quiet;                 // nothing more comes for a while after them
  // An ordinary character has scan 0 and an extended key has code 0: {97, 0} is the letter a, {0,
  // 72} the up arrow.
  std::vector<std::pair<int, int>> keys;  // code, scan
};

TEST(TerminalKeyDecoder, TurnsTheBytesOfReadsIntoConsoleKeys) {
  // The decoder reads characters with mbrtowc, which follows LC_CTYPE; in another locale the two
  // bytes C3 A9 need not make one character, so the test stops here if the locale is not there.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const KeyCase cases[] = {
      {"a letter", {"a"}, false, {{97, 0}}},
      {"a letter of the code page", {"é"}, false, {{130, 0}}},
      {"a letter in two reads", {"\xc3", "\xa9"}, false, {{130, 0}}},
      {"a byte that makes no character", {"\xe9" "a"}, false, {{97, 0}}},
      {"a character the code page has not", {"€b"}, false, {{98, 0}}},
      {"a cursor key", {"\x1bOA"}, false, {{0, 72}}},
      {"a cursor key in its other form", {"\x1b[B"}, false, {{0, 80}}},
      {"a key in three reads", {"\x1b", "[3", "~"}, false, {{0, 83}}},
      {"function keys", {"\x1bOP\x1b[24~"}, false, {{0, 59}, {0, 134}}},
      {"Enter of the keypad, and Delete as Backspace", {"\x1bOM\x7f"}, false, {{13, 0}, {8, 0}}},
      {"a key the console has not", {"\x1b[1;5Pz"}, false, {{122, 0}}},
      {"a sequence terminfo does not name", {"\x1b[1;5Az"}, false, {{122, 0}}},
      {"Escape before a letter", {"\x1bk"}, false, {{27, 0}, {107, 0}}},
      {"Escape alone, once nothing follows", {"\x1b"}, true, {{27, 0}}},
      {"Escape and the start of a sequence that never ends", {"\x1b["}, true, {{27, 0}, {'[', 0}}},
      {"control keys", {"\x01\x03\x1a"}, false, {{1, 0}, {3, 0}, {26, 0}}},
      {"a mouse report (SGR)", {"\x1b[<0;10;5Mz"}, false, {{122, 0}}},
      {"a mouse report (SGR) in three reads", {"\x1b[", "<0;10", ";5mz"}, false, {{122, 0}}},
      {"a mouse report (X10)", {"\x1b[M !!z"}, false, {{122, 0}}},
      {"a mouse report (X10) in two reads", {"\x1b[M", "\xff\xff\xffz"}, false, {{122, 0}}},
      {"focus in and out", {"\x1b[I\x1b[Oz"}, false, {{122, 0}}},
      {"a paste between its markers", {"\x1b[200~ab\x1b[201~"}, false, {{97, 0}, {98, 0}}},
      {"an answer ended by BEL", {"\x1b]11;rgb:0000/0000/0000\x07z"}, false, {{122, 0}}},
      {"an answer ended by ST, in two reads", {"\x1bP1$r0m\x1b", "\\z"}, false, {{122, 0}}},
      {"a control sequence cut by a control key", {"\x1b[12\x01z"}, false, {{1, 0}, {122, 0}}},
      {"a long control sequence", {"\x1b[" + std::string(40, '1') + "zq"}, false, {{113, 0}}},
      {"a control sequence that runs on", {"\x1b[" + std::string(600, '1'), std::string(600, '2') + "zq"}, false, {{113, 0}}},
      {"an answer that runs on", {"\x1b]" + std::string(600, '1'), "\x1b\\q"}, false, {{113, 0}}},
  };
  for (const KeyCase& key_case : cases) {
    SCOPED_TRACE(key_case.name);
    // Made anew for each case, since pending bytes or a sequence still being dropped would
    // otherwise run into the next one.
    TerminalKeyDecoder decoder(kXtermKeys);
    std::vector<std::pair<int, int>> keys;
    auto note = [&keys](const std::vector<Key>& decoded) {
      for (Key key : decoded) keys.emplace_back(key.code, key.scan);
    };
    for (const std::string& read : key_case.reads) note(decoder.Feed(read));
    // Asked before Flush, which empties what is pending.
    EXPECT_EQ(decoder.EscapePending(), key_case.then_quiet);
    if (key_case.then_quiet) note(decoder.Flush());
    EXPECT_EQ(keys, key_case.keys);
  }
}

}  // namespace
