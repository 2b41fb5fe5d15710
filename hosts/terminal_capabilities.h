// What a terminal can do, as terminfo describes it: the strings that move the
// cursor, switch the pen, erase and scroll, the keys' strings, and the glyphs
// it shows the code page's bytes with.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

/// The capabilities of one terminal type, padding stripped: a plain record, so
/// that the renderer can be given a made-up terminal in its tests.
struct TerminalCapabilities {
  /// Fixed strings; empty where the terminal lacks one.
  std::string carriage_return, cursor_home, cursor_up, cursor_down, cursor_left, cursor_right;
  std::string clear_screen, clear_to_end_of_line, clear_to_end_of_screen, insert_character;
  std::string scroll_forward, scroll_reverse;
  std::string reset_pen, bold, reverse, blink;
  /// Entering and leaving the line-drawing set, and naming it for the second
  /// set (G1) on a terminal whose entering shifts to that.
  std::string enter_line_drawing, exit_line_drawing, enable_line_drawing;
  std::string hide_cursor, show_cursor;
  std::string enter_alternate_screen, exit_alternate_screen, keypad_on, keypad_off;
  std::string bell;
  /// Strings with parameters (terminfo's own %-patterns); empty where lacking.
  std::string place_cursor, column_address, row_address;
  std::string cursor_up_by, cursor_down_by, cursor_left_by, cursor_right_by;
  std::string erase_characters, scroll_region, scroll_forward_by, scroll_reverse_by, insert_characters;
  std::string foreground, background;
  /// terminfo's acsc: pairs of a line-drawing letter and what the terminal takes for it.
  std::string line_drawing_letters;
  /// Numbers, 0 where not given.
  int colours = 0;
  /// Flags: wraps after the last column; then only before the next character; erases in the pen's background.
  bool wraps_at_margin = false, wraps_late = false, erases_in_colour = false;
  /// Every key the terminal names: its string and its terminfo name (kcuu1, kf5, ...).
  std::vector<std::pair<std::string, std::string>> keys;

  /// A parameterised string expanded with its parameters; empty when it is empty.
  static std::string Expand(const std::string& pattern, int first, int second = 0);
};

/// s without terminfo's padding ("$<5>", "$<2*/>"), which only delays a slow
/// terminal and which a pseudo-terminal would show as text.
std::string WithoutPadding(const std::string& s);

/// Loads terminfo's description of a terminal type for the terminal on fd;
/// false, with status as setupterm gives it (negative: no database), when none.
bool LoadTerminalType(const char* type, int fd, int& status);

/// A number of the loaded terminal type ("lines", "cols"); negative where it has none.
int TerminalNumber(const char* name);

/// Reads the capabilities of the terminal type just loaded.
TerminalCapabilities CurrentTerminalCapabilities();

/// terminfo's strings with parameters, each expansion made once: what they
/// give depends on the terminal alone.
class ExpandedStrings {
 public:
  enum Name {
    kPlaceCursor, kColumnAddress, kRowAddress, kCursorUpBy, kCursorDownBy, kCursorLeftBy, kCursorRightBy,
    kEraseCharacters, kScrollRegion, kScrollForwardBy, kScrollReverseBy, kForeground, kBackground,
    kInsertCharacters, kNames
  };

  explicit ExpandedStrings(const TerminalCapabilities& capabilities);

  /// The string named, expanded with its parameters; empty where the terminal lacks it.
  const std::string& operator()(Name name, int first, int second = 0) const;

 private:
  std::array<std::string, kNames> patterns_;
  mutable std::unordered_map<std::uint32_t, std::string> expanded_;
};

/// How each code page byte is shown on a terminal.
struct TerminalGlyphs {
  /// The bytes to send for it in the terminal's encoding.
  std::array<std::string, 256> text;
  /// Whether text is a letter of the terminal's line-drawing set.
  std::array<bool, 256> line_drawing{};
  /// What the final screen shows for it, with no line-drawing set.
  std::array<std::string, 256> plain;
};

/// The glyphs of the current locale (LC_CTYPE): the code page's own glyph where
/// the locale has it in one column, else the terminal's line drawing closest to
/// it, else a plain stand-in.
TerminalGlyphs GlyphsForLocale(const TerminalCapabilities& capabilities);
