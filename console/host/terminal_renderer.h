// What to send a terminal to make it show the console's screen: the renderer
// keeps what the terminal shows (cells, pen, cursor) and works out each
// update's bytes from the difference. Cells in, bytes out: it writes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "console_state.h"
#include "terminal_capabilities.h"

/// How many colours the console's attributes are shown with.
enum class ColourDepth { kSixteen, kEight, kNone };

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

/// The text that leaves a screen readable on the terminal's normal screen after
/// the program: its rows down to the last one holding anything, glyphs in the
/// locale's encoding (plain letters where it has none), colours as the given
/// per-attribute switch sequences, each row ended by a reset and CR LF.
/// attribute_switch[a] must exist for every attribute byte a.
std::string ScreenDumpText(const ScreenBuffer& screen, const std::string* glyph_text,
                           const std::string* attribute_switch, const std::string& reset);

/// Writes ScreenDumpText piece by piece to a sink that takes (data, size),
/// allocating nothing, so that a signal handler can use it.
void WriteScreenDump(const ScreenBuffer& screen, const std::string* glyph_text, const std::string* attribute_switch,
                     const std::string& reset, void (*sink)(const char* data, std::size_t size));

/// Keeps the picture of one terminal and turns the console's screens into the
/// bytes that bring the terminal from what it shows to them.
class TerminalRenderer {
 public:
  TerminalRenderer(TerminalCapabilities capabilities, ColourDepth depth, TerminalGlyphs glyphs);

  /// The terminal's size; what it shows is then unknown.
  void SetSize(int rows, int columns);

  /// Forgets what the terminal shows, after someone else has had it.
  void Forget();

  /// The bytes that make the terminal show screen with the cursor at column
  /// cursor_x, row cursor_y (1-based), shown or hidden; empty when it already does.
  std::string Update(const ScreenBuffer& screen, int cursor_x, int cursor_y, bool cursor_visible);

  /// The bytes that show a few lines of code page 852 text alone, plain, on a
  /// terminal of any size, with the cursor hidden.
  std::string Notice(const std::vector<std::string>& lines);

  /// The final screen, as ScreenDumpText writes it with this terminal's glyphs and switches.
  std::string FinalScreen(const ScreenBuffer& screen) const;

  /// The tables of FinalScreen, for a dump written from a signal handler.
  const std::string* DumpGlyphs() const { return glyphs_.plain.data(); }
  const std::string* DumpSwitches() const { return dump_switch_.data(); }
  const std::string& DumpReset() const { return capabilities_.reset_pen; }

  /// The terminal's capabilities, for what the host sends outside an update (the bell).
  const TerminalCapabilities& Capabilities() const { return capabilities_; }

 private:
  // A pen as the terminal shows it: the console attribute, reduced to what the
  // colour depth tells apart; kDefaultPen after a reset.
  static constexpr int kDefaultPen = 256;
  static constexpr int kUnknown = -1;

  struct Cell {
    std::int16_t glyph = -1;  // an index into glyph_id_'s values; -1 unknown
    std::int16_t pen = kUnknown;
  };

  // What the terminal shows, as far as the bytes sent to it tell.
  struct Picture {
    std::array<Cell, kScreenColumns * kScreenRows> cells{};
    int pen = kUnknown;
    int line_drawing = kUnknown;  // 0 or 1
    int row = kUnknown, column = kUnknown;  // column == columns: just past the last one
    int cursor_visible = kUnknown;
  };

  int PenOf(std::uint8_t attribute) const;
  // How a console cell is to look on the terminal.
  Cell Wanted(ScreenCell cell) const {
    return {hides_glyph_[cell.attribute] ? blank_glyph_ : glyph_id_[cell.character], pen_of_[cell.attribute]};
  }
  // What a blank in a pen shows: its background (8: the terminal's own), or
  // without colours whether it is reversed.
  int BlankLook(int pen) const {
    if (pen == kDefaultPen) return depth_ == ColourDepth::kNone ? 0 : 8;
    int background = (pen >> 4) & 0x07;
    return depth_ == ColourDepth::kNone ? (background != 0 ? 1 : 0) : background;
  }
  // Whether two cells look alike: blanks by what they show, others by glyph and pen.
  bool LooksAlike(Cell a, Cell b) const {
    if (a.glyph != b.glyph || a.glyph < 0) return false;
    if (a.pen == b.pen) return a.pen != kUnknown;
    return a.pen != kUnknown && b.pen != kUnknown && IsBlank(a) && BlankLook(a.pen) == BlankLook(b.pen);
  }
  bool IsBlank(Cell cell) const { return cell.glyph == blank_glyph_; }
  std::string PenParts(int pen) const;
  // terminfo's strings with parameters, each expanded once.
  enum Parameterised {
    kPlaceCursor, kColumnAddress, kRowAddress, kCursorUpBy, kCursorDownBy, kCursorLeftBy, kCursorRightBy,
    kEraseCharacters, kScrollRegion, kScrollForwardBy, kScrollReverseBy, kForeground, kBackground,
    kInsertCharacters
  };
  const std::string& Expanded(Parameterised pattern, int first, int second = 0) const;
  const std::string& PenSwitch(int from, int to) const;
  std::string NewPenSwitch(int from, int to) const;
  int ErasingPen(const Picture& picture, int look) const;
  bool CanErase(int look) const;

  std::string Move(const Picture& picture, int row, int column, bool for_text = false) const;
  void MoveTo(Picture& picture, std::string& out, int row, int column, bool for_text = false) const;
  void SetPen(Picture& picture, std::string& out, int pen) const;
  void Put(Picture& picture, std::string& out, int row, int column, Cell cell) const;
  void PutCorner(Picture& picture, std::string& out, int row, int column, Cell cell) const;
  void PutGlyph(Picture& picture, std::string& out, Cell cell) const;
  void DrawRow(Picture& picture, std::string& out, int row, const Cell* wanted) const;
  // in_place, where given, tells the rows known to show what is wanted already.
  void Draw(Picture& picture, std::string& out, const Cell* wanted, const bool* in_place = nullptr) const;
  void Clear(Picture& picture, std::string& out, const Cell* wanted) const;
  bool Scroll(Picture& picture, std::string& out, int top, int bottom, int by) const;
  void Finish(Picture& picture, std::string& out, int row, int column, bool visible) const;

  TerminalCapabilities capabilities_;
  ColourDepth depth_;
  TerminalGlyphs glyphs_;
  std::array<std::int16_t, 256> glyph_id_{};
  // A byte of each glyph, by its index.
  std::array<std::uint8_t, 256> glyph_byte_{};
  std::int16_t blank_glyph_ = 0;
  // Each attribute's pen, and whether it hides the glyph.
  std::array<std::int16_t, 256> pen_of_{};
  std::array<bool, 256> hides_glyph_{};
  std::array<std::string, 256> dump_switch_;
  bool ecma_switches_ = false, scrolls_anywhere_ = false;
  int rows_ = kScreenRows, columns_ = kScreenColumns;
  bool valid_ = false;
  // Whether the terminal's scroll region is known to be the whole of it.
  bool region_known_ = false;
  Picture shown_;
  // Caches of Expanded and PenSwitch: what they give depends on the terminal alone.
  mutable std::unordered_map<std::uint32_t, std::string> expanded_, switches_;
};
