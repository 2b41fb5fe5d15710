// Drawing cells, rows and whole screens on a terminal while keeping a picture
// of what it shows: the renderer tries its ways to a new screen with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console_state.h"
#include "terminal_capabilities.h"
#include "terminal_cursor.h"
#include "terminal_pen.h"

/// A cell as the terminal shows it: an index into the terminal's glyphs (-1
/// unknown) and its pen.
struct TerminalCell {
  std::int16_t glyph = -1;
  std::int16_t pen = TerminalPens::kUnknownPen;
};

/// What the terminal shows, as far as the bytes sent to it tell; -1 where not known.
struct TerminalPicture {
  std::array<TerminalCell, kScreenColumns * kScreenRows> cells{};
  int pen = TerminalPens::kUnknownPen;
  int line_drawing = -1;              // 0 or 1
  int row = -1, column = -1;          // column == columns: just past the last one
  int cursor_visible = -1;
};

/// Index of a cell of the console's screen in a picture's cells.
inline std::size_t CellIndex(int row, int column) { return static_cast<std::size_t>(row * kScreenColumns + column); }

/// Writes to a terminal in its own strings, each way the cheapest it knows,
/// noting in a picture what the terminal then shows.
class TerminalDrawing {
 public:
  TerminalDrawing(TerminalCapabilities capabilities, ColourDepth depth, TerminalGlyphs glyphs);

  /// The terminal's size.
  void SetSize(int rows, int columns);
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  /// How a console cell is to look on the terminal.
  TerminalCell Wanted(ScreenCell cell) const {
    return {pens_.HidesGlyph(cell.attribute) ? blank_glyph_ : glyph_id_[cell.character], static_cast<std::int16_t>(pens_.Of(cell.attribute))};
  }
  bool IsBlank(TerminalCell cell) const { return cell.glyph == blank_glyph_; }
  int BlankLook(int pen) const { return pens_.BlankLook(pen); }
  /// Whether two cells look alike: blanks by what they show, others by glyph and pen.
  bool LooksAlike(TerminalCell a, TerminalCell b) const {
    if (a.glyph != b.glyph || a.glyph < 0) return false;
    if (a.pen == b.pen) return a.pen != TerminalPens::kUnknownPen;
    return a.pen != TerminalPens::kUnknownPen && b.pen != TerminalPens::kUnknownPen && IsBlank(a) &&
           BlankLook(a.pen) == BlankLook(b.pen);
  }

  void MoveTo(TerminalPicture& picture, std::string& out, int row, int column, bool for_text = false) const;
  void SetPen(TerminalPicture& picture, std::string& out, int pen) const;
  /// Brings a row (0-based) to wanted, its kScreenColumns cells.
  void DrawRow(TerminalPicture& picture, std::string& out, int row, const TerminalCell* wanted) const;
  /// Brings every row to wanted; in_place, where given, tells the rows known to show it already.
  void Draw(TerminalPicture& picture, std::string& out, const TerminalCell* wanted, const bool* in_place = nullptr) const;
  /// Clears the whole terminal in the look most blanks of wanted have.
  void Clear(TerminalPicture& picture, std::string& out, const TerminalCell* wanted) const;
  /// Moves rows top to bottom (0-based) of what the terminal shows by rows up
  /// (down when negative), with blanks coming in; false when the terminal cannot.
  bool Scroll(TerminalPicture& picture, std::string& out, int top, int bottom, int by) const;
  /// Makes the whole terminal the scroll region; the cursor is then not known.
  void WholeRegion(TerminalPicture& picture, std::string& out) const;
  /// Shows the cursor at row, column, or hides it.
  void Finish(TerminalPicture& picture, std::string& out, int row, int column, bool visible) const;

  const TerminalCapabilities& Capabilities() const { return capabilities_; }
  const TerminalPens& Pens() const { return pens_; }
  const TerminalGlyphs& Glyphs() const { return glyphs_; }

 private:
  void Put(TerminalPicture& picture, std::string& out, int row, int column, TerminalCell cell) const;
  void PutCorner(TerminalPicture& picture, std::string& out, int row, int column, TerminalCell cell) const;
  void PutGlyph(TerminalPicture& picture, std::string& out, TerminalCell cell) const;

  TerminalCapabilities capabilities_;
  TerminalPens pens_;
  CursorMoves cursor_;
  ExpandedStrings expanded_;
  TerminalGlyphs glyphs_;
  std::array<std::int16_t, 256> glyph_id_{};
  // A byte of each glyph, by its index.
  std::array<std::uint8_t, 256> glyph_byte_{};
  std::int16_t blank_glyph_ = 0;
  // Whether scrolling by a count moves the region wherever the cursor is (ECMA-48 SU and SD).
  bool scrolls_anywhere_ = false;
  int rows_ = kScreenRows, columns_ = kScreenColumns;
};
