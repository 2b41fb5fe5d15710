// A host for in-process tests: scripted keys in, the screen read back. Tests
// start the console on it with AttachConsole (runtime.h), or with StartConsole
// when they test the console's lowest unit alone.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console_host.h"
#include "runtime.h"

/// Hands the console a fixed list of keys and counts what the console asks of it.
class ScriptedHost : public ConsoleHost {
 public:
  ScriptedHost() = default;
  ~ScriptedHost() override;
  ScriptedHost(const ScriptedHost&) = delete;
  ScriptedHost& operator=(const ScriptedHost&) = delete;

  /// Queues each byte of a code page 852 text as one key ('\r' is Enter).
  ScriptedHost& Type(std::string_view keys);

  /// Queues a function or cursor key by its scan code.
  ScriptedHost& Extended(std::uint8_t scan);

  void Present(const Console& console) override;
  std::optional<Key> NextKey(const Console&) override;
  void Beep() override { ++beeps; }
  void Sleep(const Console&, int milliseconds) override { slept.push_back(milliseconds); }
  void Finish(const Console&) override { ++finishes; }

  /// Keys not yet taken.
  std::size_t KeysLeft() const { return keys_.size(); }

  int presents = 0;
  std::vector<ScreenBuffer> shown;  // the screen at every Present, in order
  int beeps = 0;
  int finishes = 0;
  std::vector<int> slept;

 private:
  std::deque<Key> keys_;
};

/// Row y (1-based) of a screen as its code page 852 bytes, trailing blanks removed.
std::string ScreenRow(const ScreenBuffer& screen, int y);

/// Row y of the console's screen as ScreenRow gives it.
std::string ScreenRow(int y);

/// The screen as 25 rows of glyphs in UTF-8, trailing blanks removed, each
/// ended by a newline: easy to compare and to read in a failure.
std::string ScreenText();
