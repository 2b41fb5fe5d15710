/*
 * Plays a key file to a program on a pseudo-terminal and works out afterwards what each of its
 * writes cost. Each key is sent only after the wait for the one before has ended, so that writes
 * can be counted under the key that caused them. The measuring then makes one pass over the
 * recorded calls in order: reads move the count of keys on, and writes are fed to a single replay
 * terminal.
 */
#include "terminal_scripted_run.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#include "perfect_diff.h"
#include "pty_harness.h"
#include "screen.h"

namespace {

// The keys of a piped run's key file as a terminal sends them: Enter as CR, an
// escape sequence or a UTF-8 character as one key.
std::vector<std::string> TerminalKeys(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. A file that
  // cannot be opened gives no bytes and so no keys.
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> keys;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t length = 1;
    auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead == 0x1b && at + 2 < bytes.size() && (bytes[at + 1] == '[' || bytes[at + 1] == 'O')) {
      // For ESC [ 1 ; 5 A the length starts at 2, passes 1, ; and 5, stops at A and takes it in,
      // which makes 6. If the final byte is missing, substr cuts the key at the end of the file.
      length = 2;
      while (at + length < bytes.size() && (bytes[at + length] < 0x40 || bytes[at + length] > 0x7E)) ++length;
      ++length;
    } else if (lead >= 0xC0) {
      length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    }
    std::string key = bytes.substr(at, length);
    if (key == "\n") key = "\r";
    keys.push_back(key);
    at += length;
  }
  return keys;
}

}  // namespace

ProgramRun RunScript(const std::string& program, const std::string& keys_file, const std::string& directory) {
  ProgramRun run;
  PtyOptions options;
  options.note_terminal_calls = true;
  options.directory = directory;
  PtySession session(program, options);
  std::vector<std::string> keys = TerminalKeys(keys_file);
  auto bytes_read = [&] {
    std::size_t total = 0;
    for (const PtyTerminalCall& call : session.TerminalCalls())
      if (!call.write) total += call.bytes;
    return total;
  };
  // Quiet: the keys so far read and nothing more sent for a while.
  auto settle = [&](std::size_t expected_read) {
    // Running out of time here is no error: the run goes on with the next key.
    session.WaitUntil([&] { return bytes_read() >= expected_read; }, std::chrono::seconds(5));
    // Each new call, read or write, starts the 60 milliseconds again.
    for (std::size_t seen = session.TerminalCalls().size();;) {
      if (!session.WaitUntil([&] { return session.TerminalCalls().size() > seen; }, std::chrono::milliseconds(60)))
        break;
      seen = session.TerminalCalls().size();
    }
  };
  std::size_t sent_bytes = 0;
  settle(0);
  for (const std::string& key : keys) {
    session.Send(key);
    // A running total, because bytes_read counts from the start of the session.
    sent_bytes += key.size();
    settle(sent_bytes);
  }
  session.WaitForExit(std::chrono::seconds(5));

  TerminalReplay replay(kScreenRows, kScreenColumns);
  std::size_t keys_read = 0, read_total = 0;
  std::vector<std::size_t> key_ends;
  // Keys of 1, 3 and 1 bytes end at 1, 4 and 5. A read that brings the total to 4 completes two
  // keys; a total of 3 completes only the first.
  for (const std::string& key : keys) key_ends.push_back((key_ends.empty() ? 0 : key_ends.back()) + key.size());
  run.writes_after_key.assign(keys.size() + 1, 0);
  // What follows the last key the program read is its end, which gives the
  // terminal back and is no update.
  std::size_t last_read = 0;
  for (std::size_t i = 0; i < session.TerminalCalls().size(); ++i)
    if (!session.TerminalCalls()[i].write) last_read = i;
  for (std::size_t i = 0; i < session.TerminalCalls().size(); ++i) {
    const PtyTerminalCall& call = session.TerminalCalls()[i];
    if (!call.write) {
      read_total += call.bytes;
      while (keys_read < key_ends.size() && read_total >= key_ends[keys_read]) ++keys_read;
      continue;
    }
    if (i > last_read) continue;
    ++run.writes_after_key[keys_read];
    // The replay holds all earlier writes, so this is what the terminal showed just before this
    // one.
    TerminalSnapshot before = replay.Snapshot();
    replay.Feed(call.data);
    TerminalSnapshot after = replay.Snapshot();
    run.updates.push_back(
        {keys_read, call.data.size(), PerfectDiffBytes(before, after), FullRedrawBytes(before, after), call.data});
  }
  run.ok = !run.updates.empty();
  return run;
}

std::string Escaped(const std::string& bytes) {
  std::string text;
  for (char byte : bytes) {
    // Other control bytes become a caret and the byte plus 64, so 13 gives ^M. The unsigned cast
    // keeps UTF-8 bytes from counting as controls where char is signed.
    if (byte == '\x1b') text += "\\e";
    else if (static_cast<unsigned char>(byte) < 32) text += "^" + std::string(1, static_cast<char>(byte + 64));
    else text += byte;
  }
  const char* detail = std::getenv("TERMINAL_BENCHMARK_DETAIL");
  bool whole = detail != nullptr && std::string_view(detail) == "full";
  // The limit counts characters of the readable text, not bytes sent.
  return text.size() > 400 && !whole ? text.substr(0, 400) + "..." : text;
}
