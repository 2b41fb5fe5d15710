/*
 * Builds JSON by appending to strings: one escaper for string literals, and two walks over a
 * screen that give its glyph rows and its attribute runs. RowsJson passes each row through
 * AppendJsonString, while AttributesJson emits only numbers and needs no escaping.
 */
#include "json_text.h"

#include "codepage.h"

namespace {

bool NeedsEscape(char byte) {
  // The cast matters where char is signed: the bytes of multi-byte UTF-8 characters are negative
  // there and would pass for control characters.
  return byte == '"' || byte == '\\' || static_cast<unsigned char>(byte) < 0x20;
}

}  // namespace

void AppendJsonString(std::string& json, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  json += '"';
  // Names and most texts need no escape: appended whole.
  std::size_t plain = 0;
  while (plain < utf8.size() && !NeedsEscape(utf8[plain])) ++plain;
  json.append(utf8.substr(0, plain));
  for (char byte : utf8.substr(plain)) {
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
}

std::string JsonString(std::string_view utf8) {
  std::string json;
  json.reserve(utf8.size() + 2);
  AppendJsonString(json, utf8);
  return json;
}

std::string RowsJson(const ScreenBuffer& screen) {
  std::string json = "[";
  std::string row;
  for (int y = 1; y <= kScreenRows; ++y) {
    row.clear();
    for (int x = 1; x <= kScreenColumns; ++x) AppendUtf8(row, GlyphOf(CellAt(screen, x, y).character));
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    row.erase(row.find_last_not_of(' ') + 1);
    if (y > 1) json += ',';
    AppendJsonString(json, row);
  }
  json += ']';
  return json;
}

std::string AttributesJson(const ScreenBuffer& screen) {
  std::string json = "[";
  for (int y = 1; y <= kScreenRows; ++y) {
    json += y > 1 ? ",[" : "[";
    int x = 1;
    while (x <= kScreenColumns) {
      std::uint8_t attribute = CellAt(screen, x, y).attribute;
      int run = 1;
      while (x + run <= kScreenColumns && CellAt(screen, x + run, y).attribute == attribute) ++run;
      if (x > 1) json += ',';
      // A row with attribute 7 in its first 10 cells and 112 in the rest gives [7,10,112,70].
      json += std::to_string(attribute) + ',' + std::to_string(run);
      x += run;
    }
    json += ']';
  }
  json += ']';
  return json;
}
