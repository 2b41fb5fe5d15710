// What the terminal host sends, tidied on its way: ncurses ends every update by
// switching the terminal back to its plain colours and begins the next one by
// switching them on again, it sends each colour as a switch of its own, and it
// places the cursor afresh for any move of more than a few cells.
#pragma once

#include <string>
#include <utility>
#include <string_view>
#include <vector>

/// The terminal's pen (colours and attributes) as far as the switches (ECMA-48
/// SGR) sent to it tell.
struct TerminalPen {
  /// False until a reset has made the pen known.
  bool known = false;
  /// The switch that chose each colour ("33", "38;5;208"); empty for the default.
  std::string foreground, background;
  /// Bit n set for attribute n on: 1 bold, 2 faint, 3 italic, 4 underline,
  /// 5 blink, 7 reverse, 8 hidden, 9 crossed out.
  unsigned attributes = 0;
  /// Switches on that none of the above names, in the order they came.
  std::vector<std::string> others;

  /// True when both are known and set alike.
  bool operator==(const TerminalPen& other) const;
};

/// Whether text is made of digits and semicolons only, as the parameters of the
/// control sequences this filter rewrites are.
bool IsNumericParameters(std::string_view parameters);

/// The shortest ECMA-48 move of the cursor from one place to another (rows and
/// columns from 0) on a terminal of the given width; from just past the last
/// column (from_column == columns), as after writing there, only moves that do
/// not depend on the column; from a place not known (a row or column -1), the
/// placing itself.
std::string ShortestMove(int from_row, int from_column, int to_row, int to_column, int columns);

/// Where the cursor of an ECMA-48 terminal (xterm-like: it wraps only before
/// the character after the last column) stands, as far as the bytes sent to it
/// tell; row or column -1 where they do not.
class TerminalCursor {
 public:
  void SetSize(int rows, int columns);
  void Forget() { row = column = -1; }
  /// After one byte that is not part of an escape sequence.
  void Byte(unsigned char byte);
  /// After one escape sequence.
  void Sequence(std::string_view sequence);

  int row = -1, column = -1;
  int rows = 0, columns = 0;

 private:
  void Down();
  // The scrolling region, rows from 0.
  int top_ = 0, bottom_ = -1;
};

/// Rewrites the bytes of successive updates so that the terminal keeps its pen
/// from one update to the next and each change of pen is one switch, the
/// shortest from the pen the terminal has; choices of the ASCII character set
/// it already uses, and of the steady cursor it already has, are left out, and
/// so is the saving and restoring of the window title, which nothing changes.
/// Bytes that depend on the pen (text, erasing, scrolling) always find it as
/// the original bytes would have set it. Where the filter knows where the cursor
/// is (SetSize), a placing of the cursor goes out as the shortest move there.
class TerminalOutputFilter {
 public:
  /// With ansi_switches, attributes are switched off one by one (22, 25, 27 ...);
  /// without, only by a reset. Given plain colours (the switches' parameters,
  /// "37" and "40"), what would leave the terminal in its own default colours
  /// (a reset, 39, 49) sets those instead.
  explicit TerminalOutputFilter(bool ansi_switches, std::string plain_foreground = {},
                                std::string plain_background = {})
      : ansi_switches_(ansi_switches),
        plain_foreground_(std::move(plain_foreground)),
        plain_background_(std::move(plain_background)) {
    wanted_ = Plain(wanted_);
  }

  /// The bytes to send in place of bytes.
  std::string Filter(std::string_view bytes);

  /// Forgets the terminal's state, after someone else has had the terminal.
  void Forget();

  /// The terminal's size, which its cursor moves are reckoned in; until it is
  /// given, placings of the cursor go out as they are.
  void SetSize(int rows, int columns) { cursor_.SetSize(rows, columns); }

 private:
  void SwitchPen(std::string& out, bool background_only = false);
  TerminalPen Plain(TerminalPen pen) const;

  bool ansi_switches_;
  std::string plain_foreground_, plain_background_;
  TerminalPen sent_;
  TerminalPen wanted_{true, {}, {}, 0, {}};
  bool ascii_selected_ = false;
  bool steady_cursor_ = false;
  TerminalCursor cursor_;
};

/// bytes without the saving and restoring of the window title (xterm's
/// "CSI 22 ; Ps t" and "CSI 23 ; Ps t"), as the filter sends them.
std::string WithoutTitleSaving(std::string_view bytes);

/// The shortest switch from one pen to another; empty when they are alike.
std::string PenSwitch(const TerminalPen& from, const TerminalPen& to, bool ansi_switches);

/// The pen after the parameters of one switch (the text between "ESC [" and "m").
TerminalPen ApplySwitch(TerminalPen pen, std::string_view parameters);
