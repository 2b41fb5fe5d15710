/*
 * Turns the terminfo entry held in ncurses' global cur_term into a plain record, and derives from
 * that record the expanded strings and the glyph table. LoadTerminalType has to succeed before
 * CurrentTerminalCapabilities or TerminalNumber is called, since both read cur_term.
 * GlyphsForLocale needs the record and the LC_CTYPE locale already set. ExpandedStrings copies its
 * patterns out of the record, so it does not need the record afterwards. Access to ncurses goes
 * through small wrappers at the end, which turn its error returns into null pointers and empty
 * strings.
 */
#include "terminal_capabilities.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <cwchar>

#include "codepage.h"

namespace {

// terminfo's own calls, defined at the end of this file: its header defines a
// macro for every capability's long name, which the fields here share.
const char* TigetStr(const char* name);
int TigetNum(const char* name);
int TigetFlag(const char* name);
const char* StringName(int index);
std::string Parameters(const std::string& pattern, int first, int second);

// A std::string must not be built from a null pointer, so a capability the terminal lacks becomes
// an empty string here.
std::string Raw(const char* name) {
  const char* value = TigetStr(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string String(const char* name) { return WithoutPadding(Raw(name)); }

}  // namespace

// Copies s while skipping each complete delay. Anything that only begins like one stays: "$<>" has
// no digit and "$<5" no closing bracket, so the '$' is copied and the scan goes on from the next
// character.
std::string WithoutPadding(const std::string& s) {
  std::string out;
  for (std::size_t at = 0; at < s.size(); ++at) {
    if (s[at] == '$' && at + 1 < s.size() && s[at + 1] == '<') {
      // A delay: digits, perhaps a point and a tenth, then '*' and '/' in any order.
      std::size_t end = at + 2;
      bool any_digit = false;
      while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == '.')) {
        any_digit = any_digit || s[end] != '.';
        ++end;
      }
      while (end < s.size() && (s[end] == '*' || s[end] == '/')) ++end;
      if (any_digit && end < s.size() && s[end] == '>') {
        // Leaves at on the '>', and the loop's own increment steps past it: in "a$<5>b" at goes
        // from 1 to 4 and then to 'b' at 5.
        at = end;
        continue;
      }
    }
    out += s[at];
  }
  return out;
}

// An empty pattern is answered before terminfo is asked. Padding is taken out after the expansion
// as well, because a delay computed from a parameter has its digits only then.
std::string TerminalCapabilities::Expand(const std::string& pattern, int first, int second) {
  if (pattern.empty()) return {};
  return WithoutPadding(Parameters(pattern, first, second));
}

// The patterns must stand in the order of enum Name, which indexes them. A new name needs its
// pattern at the same place, or the later names would give the wrong strings.
ExpandedStrings::ExpandedStrings(const TerminalCapabilities& c)
    : patterns_{c.place_cursor,      c.column_address,    c.row_address,      c.cursor_up_by,
                c.cursor_down_by,    c.cursor_left_by,    c.cursor_right_by,  c.erase_characters,
                c.scroll_region,     c.scroll_forward_by, c.scroll_reverse_by, c.foreground,
                c.background,        c.insert_characters} {}

const std::string& ExpandedStrings::operator()(Name name, int first, int second) const {
  // Packs the name above two fields of 12 bits, so parameters must lie in 0 to 4095 to have keys
  // of their own; 4096 would share the key of 0. kPlaceCursor (0) with 4 and 9 gives 4 * 4096 + 9
  // = 16393.
  auto key = static_cast<std::uint32_t>(name) << 24 | static_cast<std::uint32_t>(first & 0xFFF) << 12 |
             static_cast<std::uint32_t>(second & 0xFFF);
  auto found = expanded_.find(key);
  if (found == expanded_.end())
    found = expanded_.emplace(key, TerminalCapabilities::Expand(patterns_[name], first, second)).first;
  // The reference stays good while later calls add entries, since an unordered_map does not move
  // its elements when it grows.
  return found->second;
}

namespace {

// The line-drawing letter (terminfo acsc) that comes closest to a byte's glyph, or 0.
char LineDrawingLetter(std::uint8_t byte) {
  switch (byte) {
    case 4: return '`';
    case 7: return '~';
    case 16: case 26: return '+';
    case 17: case 27: return ',';
    case 24: case 30: return '-';
    case 25: case 31: return '.';
    case 0xB0: return 'h';
    case 0xB1: case 0xB2: return 'a';
    case 0xB3: case 0xBA: return 'x';
    case 0xB4: case 0xB9: return 'u';
    case 0xBB: case 0xBF: return 'k';
    case 0xBC: case 0xD9: return 'j';
    case 0xC0: case 0xC8: return 'm';
    case 0xC1: case 0xCA: return 'v';
    case 0xC2: case 0xCB: return 'w';
    case 0xC3: case 0xCC: return 't';
    case 0xC4: case 0xCD: return 'q';
    case 0xC5: case 0xCE: return 'n';
    case 0xC9: case 0xDA: return 'l';
    case 0xDB: case 0xDC: case 0xDF: case 0xFE: return '0';
    case 0xF8: return 'f';
    default: return 0;
  }
}

}  // namespace

TerminalGlyphs GlyphsForLocale(const TerminalCapabilities& capabilities) {
  TerminalGlyphs glyphs;
  const std::string& letters = capabilities.line_drawing_letters;
  for (int value = 0; value < 256; ++value) {
    auto byte = static_cast<std::uint8_t>(value);
    auto glyph = static_cast<wchar_t>(GlyphOf(byte));
    char multibyte[MB_LEN_MAX];
    std::mbstate_t state{};
    std::size_t length = std::wcrtomb(multibyte, glyph, &state);
    if (wcwidth(glyph) == 1 && length != static_cast<std::size_t>(-1)) {
      glyphs.text[byte].assign(multibyte, length);
      glyphs.plain[byte] = glyphs.text[byte];
      continue;
    }
    glyphs.plain[byte] = std::string(1, PlainStandIn(byte));
    glyphs.text[byte] = glyphs.plain[byte];
    char letter = LineDrawingLetter(byte);
    if (letter == 0 || capabilities.enter_line_drawing.empty()) continue;
    // Letters sit at even places, each followed by what to send for it; an unpaired last letter is
    // ignored.
    for (std::size_t at = 0; at + 1 < letters.size(); at += 2)
      if (letters[at] == letter) {
        glyphs.text[byte] = std::string(1, letters[at + 1]);
        glyphs.line_drawing[byte] = true;
        break;
      }
  }
  return glyphs;
}

TerminalCapabilities CurrentTerminalCapabilities() {
  TerminalCapabilities c;
  c.carriage_return = String("cr");
  c.cursor_home = String("home");
  c.cursor_up = String("cuu1");
  c.cursor_down = String("cud1");
  c.cursor_left = String("cub1");
  c.cursor_right = String("cuf1");
  c.clear_screen = String("clear");
  c.clear_to_end_of_line = String("el");
  c.clear_to_end_of_screen = String("ed");
  c.insert_character = String("ich1");
  c.scroll_forward = String("ind");
  c.scroll_reverse = String("ri");
  c.reset_pen = String("sgr0");
  c.bold = String("bold");
  c.reverse = String("rev");
  c.blink = String("blink");
  c.enter_line_drawing = String("smacs");
  c.exit_line_drawing = String("rmacs");
  c.enable_line_drawing = String("enacs");
  c.hide_cursor = String("civis");
  c.show_cursor = String("cnorm");
  c.enter_alternate_screen = String("smcup");
  c.exit_alternate_screen = String("rmcup");
  c.keypad_on = String("smkx");
  c.keypad_off = String("rmkx");
  c.bell = String("bel");
  c.place_cursor = String("cup");
  c.column_address = String("hpa");
  c.row_address = String("vpa");
  c.cursor_up_by = String("cuu");
  c.cursor_down_by = String("cud");
  c.cursor_left_by = String("cub");
  c.cursor_right_by = String("cuf");
  c.erase_characters = String("ech");
  c.scroll_region = String("csr");
  c.scroll_forward_by = String("indn");
  c.scroll_reverse_by = String("rin");
  c.insert_characters = String("ich");
  c.foreground = String("setaf");
  c.background = String("setab");
  // Read raw because these are pairs, not a sequence to send: cutting characters out could shift
  // the pairs after them.
  c.line_drawing_letters = Raw("acsc");
  // tigetnum gives a negative number for a missing capability, which becomes 0 here.
  c.colours = std::max(0, TigetNum("colors"));
  c.wraps_at_margin = TigetFlag("am") > 0;
  c.wraps_late = TigetFlag("xenl") > 0;
  c.erases_in_colour = TigetFlag("bce") > 0;
  // Walks ncurses' null-terminated table of string names and keeps those starting with 'k' that
  // have a value. Two keys with the same string both stay, in table order.
  for (int i = 0; StringName(i) != nullptr; ++i) {
    const char* name = StringName(i);
    if (name[0] != 'k') continue;
    std::string value = String(name);
    if (!value.empty()) c.keys.emplace_back(value, name);
  }
  return c;
}

// ---------------------------------------------------------------------------
// ncurses' terminfo layer.

#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace {

const char* TigetStr(const char* name) {
  char* value = tigetstr(name);
  // tigetstr returns -1 cast to a pointer for a name that is not a string capability; reading
  // through it would crash.
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

int TigetNum(const char* name) { return tigetnum(name); }
int TigetFlag(const char* name) { return tigetflag(name); }
const char* StringName(int index) { return strnames[index]; }

// The result lies in a buffer that ncurses reuses, so it is copied before another call can
// overwrite it.
std::string Parameters(const std::string& pattern, int first, int second) {
  char* result = tiparm(pattern.c_str(), first, second);
  return result == nullptr ? std::string() : std::string(result);
}

}  // namespace

bool LoadTerminalType(const char* type, int fd, int& status) {
  TERMINAL* previous = cur_term;
  // Passing a status pointer makes setupterm return on failure; with a null one it would print a
  // message and exit the program.
  bool loaded = setupterm(type, fd, &status) == OK;
  // The earlier entry is freed only once another has taken its place, so cur_term is never left
  // pointing at freed memory.
  if (previous != nullptr && previous != cur_term) del_curterm(previous);
  return loaded;
}

int TerminalNumber(const char* name) { return tigetnum(name); }
