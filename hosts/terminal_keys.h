// The console's keys in the bytes a terminal sends for them: terminfo's key
// strings, characters of the locale, and the control keys.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console_state.h"

/// Turns the bytes typed on a terminal into console keys, however the reads
/// cut them: a key's bytes split across reads make one key, a byte that makes
/// no character of the locale (LC_CTYPE) and a sequence that names no console
/// key make none.
class TerminalKeyDecoder {
 public:
  /// key_strings: each key's string and its terminfo name (kcuu1, kf5, ...).
  explicit TerminalKeyDecoder(const std::vector<std::pair<std::string, std::string>>& key_strings);

  /// The keys that bytes complete, after what earlier calls left pending.
  std::vector<Key> Feed(std::string_view bytes);

  /// Whether an escape waits for the bytes that may follow it: when none come
  /// soon, it was the Escape key (Flush).
  bool EscapePending() const { return !pending_.empty() && pending_[0] == '\x1b'; }

  /// The keys of what is pending, taking a lone escape for the Escape key.
  std::vector<Key> Flush();

 private:
  std::vector<Key> Decode(bool flushing);
  // How many of bytes belong to a sequence too long to keep, which is being dropped.
  std::size_t Discarded(std::string_view bytes, bool flushing);

  struct KeyString {
    std::string bytes;
    bool named;  // a console key, else a key the console has not
    Key key;
  };
  std::vector<KeyString> keys_;
  std::string pending_;
  // The kind ('[' or a string's) of a sequence being dropped as it comes, else 0.
  char discarding_ = 0;
};
