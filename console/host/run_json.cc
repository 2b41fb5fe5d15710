/*
 * Builds the run document's JSON by appending text. A frame's rows go from code page bytes to
 * UTF-8 and through JsonString, as does a step's label; globals_json and heap_json are inserted
 * unchanged, so they must already be valid JSON.
 */
#include "run_json.h"

#include "codepage.h"

std::string JsonString(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string json;
  json.reserve(utf8.size() + 2);
  json += '"';
  for (char byte : utf8) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass the test below as
    // a control character.
    auto code = static_cast<unsigned char>(byte);
    switch (byte) {
      case '"': json += "\\\""; break;
      case '\\': json += "\\\\"; break;
      case '\b': json += "\\b"; break;
      case '\f': json += "\\f"; break;
      case '\n': json += "\\n"; break;
      case '\r': json += "\\r"; break;
      case '\t': json += "\\t"; break;
      default:
        if (code < 0x20) {
          json += "\\u00";
          json += kHex[code >> 4];
          json += kHex[code & 15];
        } else {
          json += byte;
        }
    }
  }
  json += '"';
  return json;
}

std::string RowsJson(const ScreenBuffer& screen) {
  std::string json = "[";
  std::string row;
  for (int y = 0; y < kScreenRows; ++y) {
    row.clear();
    for (int x = 0; x < kScreenColumns; ++x)
      AppendUtf8(row, GlyphOf(screen[static_cast<std::size_t>(y * kScreenColumns + x)].character));
    // In a row of spaces nothing is found, and npos + 1 wraps to 0, so the whole row is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    if (y > 0) json += ',';
    json += JsonString(row);
  }
  json += ']';
  return json;
}

std::string FrameJson(const ScreenBuffer& screen, int cursor_x, int cursor_y, bool cursor_shown, bool end) {
  std::string json = "{\"rows\":" + RowsJson(screen) + ",\"cursor\":";
  json += cursor_shown ? "[" + std::to_string(cursor_x) + "," + std::to_string(cursor_y) + "]" : "null";
  json += end ? ",\"end\":true}" : ",\"end\":false}";
  return json;
}

std::string StepJson(std::string_view label, long frame, long ticks, std::string_view globals_json,
                     std::string_view heap_json) {
  std::string json;
  // The 64 covers keys and numbers; escapes may still make the string grow.
  json.reserve(label.size() + globals_json.size() + heap_json.size() + 64);
  json += "{\"label\":";
  json += JsonString(label);
  json += ",\"frame\":";
  json += std::to_string(frame);
  if (ticks != 0) {
    json += ",\"ticks\":";
    json += std::to_string(ticks);
  }
  json += ",\"globals\":";
  json += globals_json;
  json += ",\"heap\":";
  json += heap_json;
  json += '}';
  return json;
}
