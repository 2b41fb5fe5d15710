/*
 * Feeds a console from a queue of keys and keeps a copy of its screen at each Present, while the
 * row and text helpers turn a screen back into strings a test can compare.
 */
#include "scripted_host.h"

#include "codepage.h"

// A console left attached to a host that is gone would write through a dangling
// pointer at the next wait or stop.
ScriptedHost::~ScriptedHost() {
  if (TheConsole().host == this) TheConsole().host = nullptr;
}

ScriptedHost& ScriptedHost::Type(std::string_view keys) {
  for (char key : keys) keys_.push_back(Key{static_cast<std::uint8_t>(key)});
  return *this;
}

ScriptedHost& ScriptedHost::Extended(std::uint8_t scan) {
  keys_.push_back(Key{0, scan});
  return *this;
}

void ScriptedHost::Present(const Console& console) {
  ++presents;
  shown.push_back(console.screen);
}

std::optional<Key> ScriptedHost::NextKey(const Console&) {
  // An empty queue answers with nothing at once; it never waits.
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

std::string ScreenRow(const ScreenBuffer& screen, int y) {
  std::string row;
  for (int x = 1; x <= kScreenColumns; ++x) row += static_cast<char>(CellAt(screen, x, y).character);
  // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row
  // goes.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

std::string ScreenRow(int y) { return ScreenRow(TheConsole().screen, y); }

std::string ScreenText() {
  std::string text;
  for (int y = 1; y <= kScreenRows; ++y) {
    text += GlyphsUtf8(ScreenRow(y));
    text += '\n';
  }
  return text;
}
