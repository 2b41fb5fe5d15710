#include "terminal_keys.h"

#include <cwchar>
#include <optional>

#include "codepage.h"

namespace {

Key Extended(std::uint8_t scan) { return Key{0, scan}; }

// The console key of a terminfo key name, or nothing for keys the console has not.
std::optional<Key> ConsoleKey(std::string_view name) {
  struct Named {
    std::string_view name;
    Key key;
  };
  static const Named kNamed[] = {
      {"kcuu1", Extended(scan::kUp)},      {"kcud1", Extended(scan::kDown)},  {"kcub1", Extended(scan::kLeft)},
      {"kcuf1", Extended(scan::kRight)},   {"khome", Extended(scan::kHome)},  {"ka1", Extended(scan::kHome)},
      {"kend", Extended(scan::kEnd)},      {"kc1", Extended(scan::kEnd)},     {"kpp", Extended(scan::kPageUp)},
      {"ka3", Extended(scan::kPageUp)},    {"knp", Extended(scan::kPageDown)}, {"kc3", Extended(scan::kPageDown)},
      {"kich1", Extended(scan::kInsert)},  {"kdch1", Extended(scan::kDelete)}, {"kf1", Extended(scan::kF1)},
      {"kf2", Extended(scan::kF2)},        {"kf3", Extended(scan::kF3)},      {"kf4", Extended(scan::kF4)},
      {"kf5", Extended(scan::kF5)},        {"kf6", Extended(scan::kF6)},      {"kf7", Extended(scan::kF7)},
      {"kf8", Extended(scan::kF8)},        {"kf9", Extended(scan::kF9)},      {"kf10", Extended(scan::kF10)},
      {"kf11", Extended(scan::kF11)},      {"kf12", Extended(scan::kF12)},    {"kbs", Key{8}},
      {"kent", Key{13}},
  };
  for (const Named& named : kNamed)
    if (named.name == name) return named.key;
  return std::nullopt;
}

// Longer than any sequence a terminal sends: one that runs on is dropped as it comes.
constexpr std::size_t kLongestSequence = 512;

// Where a sequence that starts bytes (an escape) ends: its length, 0 while it
// is incomplete, -1 when it starts none, -2 when it runs on too long. The sequences are ECMA-48's control
// sequences (CSI, with the reports of a mouse, of focus and the markers of a
// paste among them), SS3 and one byte, xterm's mouse report (CSI M and three
// bytes) and the strings of a terminal's answers (OSC, DCS, APC, PM, SOS), which
// end with BEL or ST.
int SequenceLength(std::string_view bytes) {
  if (bytes.size() < 2) return 0;
  char kind = bytes[1];
  if (kind == 'O') return bytes.size() < 3 ? 0 : 3;
  if (kind == '[') {
    if (bytes.size() >= 3 && bytes[2] == 'M') return bytes.size() < 6 ? 0 : 6;
    for (std::size_t at = 2; at < bytes.size(); ++at) {
      auto byte = static_cast<unsigned char>(bytes[at]);
      if (byte >= 0x40 && byte <= 0x7E) return static_cast<int>(at + 1);
      // A byte that belongs to no control sequence ends it, and is a key of its own.
      if (byte < 0x20 || byte > 0x3F) return static_cast<int>(at);
      if (at + 1 >= kLongestSequence) return -2;
    }
    return 0;
  }
  if (kind == ']' || kind == 'P' || kind == '_' || kind == '^' || kind == 'X') {
    for (std::size_t at = 2; at < bytes.size(); ++at) {
      if (bytes[at] == '\x07') return static_cast<int>(at + 1);
      if (bytes[at] == '\x1b') {
        if (at + 1 == bytes.size()) return 0;
        return static_cast<int>(bytes[at + 1] == '\\' ? at + 2 : at);
      }
      if (at + 1 >= kLongestSequence) return -2;
    }
    return 0;
  }
  return -1;
}

}  // namespace

TerminalKeyDecoder::TerminalKeyDecoder(const std::vector<std::pair<std::string, std::string>>& key_strings) {
  for (const auto& [bytes, name] : key_strings) {
    // A mouse's reports are no keys: the start terminfo gives of them (ESC [ M,
    // ESC [ <) is followed by the report, which is dropped with it as a sequence.
    if (bytes.empty() || bytes[0] != '\x1b' || name == "kmous") continue;
    std::optional<Key> key = ConsoleKey(name);
    keys_.push_back({bytes, key.has_value(), key.value_or(Key{0})});
    // A terminal sends its cursor keys in either of two forms, whichever mode
    // its keypad is in: ESC O A and ESC [ A alike; never ESC [ M, the start of a
    // mouse report.
    if (bytes.size() == 3 && (bytes[1] == 'O' || bytes[1] == '[') && bytes[2] != 'M') {
      std::string other = bytes;
      other[1] = bytes[1] == 'O' ? '[' : 'O';
      keys_.push_back({other, key.has_value(), key.value_or(Key{0})});
    }
  }
}

std::vector<Key> TerminalKeyDecoder::Feed(std::string_view bytes) {
  pending_ += bytes;
  return Decode(false);
}

std::vector<Key> TerminalKeyDecoder::Flush() { return Decode(true); }

std::vector<Key> TerminalKeyDecoder::Decode(bool flushing) {
  std::vector<Key> keys;
  std::size_t at = 0;
  while (at < pending_.size()) {
    std::string_view rest(pending_.data() + at, pending_.size() - at);
    if (discarding_ != 0) {
      std::size_t used = Discarded(rest, flushing);
      if (discarding_ != 0 && used < rest.size()) break;  // an escape that may be ST
      at += used;
      continue;
    }
    if (rest[0] == '\x1b') {
      const KeyString* match = nullptr;
      bool longer_possible = false;
      for (const KeyString& key : keys_) {
        if (rest.starts_with(key.bytes)) match = &key;
        else if (key.bytes.starts_with(rest)) longer_possible = true;
      }
      if (match != nullptr) {
        if (match->named) keys.push_back(match->key);
        at += match->bytes.size();
        continue;
      }
      int length = SequenceLength(rest);
      if (length == -2) {
        // What came of it is dropped, and the rest as it comes.
        discarding_ = rest[1];
        at += kLongestSequence;
        continue;
      }
      if ((longer_possible || length == 0) && !flushing) break;
      if (length > 0) {
        // A sequence of a key the console has not (Ctrl or Alt with another
        // key), a report or an answer of the terminal: dropped whole.
        at += static_cast<std::size_t>(length);
        continue;
      }
      keys.push_back(Key{27});
      ++at;
      flushing = false;
      continue;
    }
    wchar_t character = 0;
    std::mbstate_t state{};
    std::size_t length = std::mbrtowc(&character, rest.data(), rest.size(), &state);
    if (length == static_cast<std::size_t>(-2)) break;  // the rest of it comes with a later read
    if (length == static_cast<std::size_t>(-1)) {
      ++at;  // no character of the locale: no key
      continue;
    }
    at += length == 0 ? 1 : length;
    if (character == 0) continue;
    if (character == 127) character = 8;
    if (std::optional<std::uint8_t> byte = ByteForCharacter(static_cast<char32_t>(character))) keys.push_back(Key{*byte});
  }
  pending_.erase(0, at);
  return keys;
}

std::size_t TerminalKeyDecoder::Discarded(std::string_view bytes, bool flushing) {
  bool control_sequence = discarding_ == '[';
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    auto byte = static_cast<unsigned char>(bytes[at]);
    if (control_sequence ? byte >= 0x20 && byte <= 0x3F : byte != 0x07 && byte != 0x1b) continue;
    // A string's escape is its end (ST) with the backslash after it, else the
    // start of what follows.
    if (!control_sequence && byte == 0x1b && at + 1 == bytes.size() && !flushing) return at;
    discarding_ = 0;
    if (control_sequence) return byte >= 0x40 && byte <= 0x7E ? at + 1 : at;
    if (byte == 0x07) return at + 1;
    return at + 1 < bytes.size() && bytes[at + 1] == '\\' ? at + 2 : at;
  }
  return bytes.size();
}
