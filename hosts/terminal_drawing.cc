#include "terminal_drawing.h"

#include <algorithm>
#include <map>
#include <utility>

TerminalDrawing::TerminalDrawing(TerminalCapabilities capabilities, ColourDepth depth, TerminalGlyphs glyphs)
    : capabilities_(std::move(capabilities)),
      pens_(capabilities_, depth),
      cursor_(capabilities_),
      expanded_(capabilities_),
      glyphs_(std::move(glyphs)) {
  // Bytes shown alike share one glyph.
  std::map<std::pair<bool, std::string>, std::int16_t> ids;
  for (int byte = 0; byte < 256; ++byte) {
    auto index = static_cast<std::size_t>(byte);
    auto [found, added] = ids.emplace(std::make_pair(glyphs_.line_drawing[index], glyphs_.text[index]),
                                      static_cast<std::int16_t>(ids.size()));
    glyph_id_[index] = found->second;
    if (added) glyph_byte_[static_cast<std::size_t>(found->second)] = static_cast<std::uint8_t>(byte);
  }
  blank_glyph_ = glyph_id_[' '];
  scrolls_anywhere_ = capabilities_.scroll_forward_by == "\x1b[%p1%dS" &&
                      capabilities_.scroll_reverse_by == "\x1b[%p1%dT";
}

void TerminalDrawing::SetSize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  cursor_.SetColumns(columns);
}

void TerminalDrawing::MoveTo(TerminalPicture& picture, std::string& out, int row, int column, bool for_text) const {
  out += cursor_.Move(picture.row, picture.column, row, column, for_text);
  picture.row = row;
  picture.column = column;
}

void TerminalDrawing::SetPen(TerminalPicture& picture, std::string& out, int pen) const {
  if (picture.pen == pen) return;
  const std::string& switch_bytes = pens_.Switch(picture.pen, pen);
  out += switch_bytes;
  if (pens_.LeavesLineDrawing(switch_bytes)) picture.line_drawing = 0;
  picture.pen = pen;
}

void TerminalDrawing::WholeRegion(TerminalPicture& picture, std::string& out) const {
  out += expanded_(ExpandedStrings::kScrollRegion, 0, rows_ - 1);
  picture.row = picture.column = CursorMoves::kUnknown;
}

// Writes a cell's glyph in its pen where the cursor is.
void TerminalDrawing::PutGlyph(TerminalPicture& picture, std::string& out, TerminalCell cell) const {
  bool blank = IsBlank(cell);
  if (!(blank && picture.pen != TerminalPens::kUnknownPen && BlankLook(picture.pen) == BlankLook(cell.pen))) SetPen(picture, out, cell.pen);
  // A blank is a blank in either character set.
  std::uint8_t byte = glyph_byte_[static_cast<std::size_t>(cell.glyph)];
  int line_drawing = glyphs_.line_drawing[static_cast<std::size_t>(byte)] ? 1 : 0;
  if (!blank && picture.line_drawing != line_drawing) {
    out += line_drawing ? capabilities_.enter_line_drawing : capabilities_.exit_line_drawing;
    picture.line_drawing = line_drawing;
  }
  out += glyphs_.text[static_cast<std::size_t>(byte)];
}

// The bottom right corner of a terminal that wraps at once after the last
// column, where writing would scroll it: its glyph goes into the cell before
// and is pushed into the corner by inserting that cell's own glyph before it.
// Without inserting, a blank corner is erased and any other stays as it is.
void TerminalDrawing::PutCorner(TerminalPicture& picture, std::string& out, int row, int column, TerminalCell cell) const {
  const TerminalCapabilities& c = capabilities_;
  TerminalCell before = column > 0 ? picture.cells[CellIndex(row, column - 1)] : TerminalCell{};
  std::string insert = c.insert_character.empty() ? expanded_(ExpandedStrings::kInsertCharacters, 1) : c.insert_character;
  if (before.glyph < 0 || before.pen == TerminalPens::kUnknownPen || insert.empty()) {
    // A blank needs no glyph: erasing to the end of the line leaves it, where
    // the terminal erases in its colour.
    int look = BlankLook(cell.pen);
    if (IsBlank(cell) && !c.clear_to_end_of_line.empty() && pens_.CanErase(look)) {
      MoveTo(picture, out, row, column);
      SetPen(picture, out, pens_.ErasingPen(picture.pen, look));
      out += c.clear_to_end_of_line;
      cell.pen = static_cast<std::int16_t>(c.erases_in_colour ? picture.pen : TerminalPens::kDefaultPen);
      picture.cells[CellIndex(row, column)] = cell;
    }
    // Otherwise nothing reached the corner: it shows what it showed, which a
    // later scroll carries up with its row.
    return;
  }
  MoveTo(picture, out, row, column - 1);
  PutGlyph(picture, out, cell);
  picture.cells[CellIndex(row, column)] = {cell.glyph, static_cast<std::int16_t>(picture.pen)};
  picture.column = column;
  MoveTo(picture, out, row, column - 1);
  out += insert;
  PutGlyph(picture, out, before);
  picture.cells[CellIndex(row, column - 1)] = {before.glyph, static_cast<std::int16_t>(picture.pen)};
  picture.column = column;
}

// Writes one cell where the cursor is.
void TerminalDrawing::Put(TerminalPicture& picture, std::string& out, int row, int column, TerminalCell cell) const {
  bool last_column = column == columns_ - 1;
  if (last_column && row == rows_ - 1 && capabilities_.wraps_at_margin && !capabilities_.wraps_late) {
    PutCorner(picture, out, row, column, cell);
    return;
  }
  PutGlyph(picture, out, cell);
  picture.cells[CellIndex(row, column)] = {cell.glyph, static_cast<std::int16_t>(picture.pen)};
  if (!last_column) {
    picture.column = column + 1;
  } else if (capabilities_.wraps_at_margin && capabilities_.wraps_late) {
    picture.column = columns_;
  } else {
    // A terminal that says it wraps at once may wait for the next character
    // all the same, as most do now: where the cursor is, is not known.
    picture.row = capabilities_.wraps_at_margin ? CursorMoves::kUnknown : picture.row;
    picture.column = CursorMoves::kUnknown;
  }
}

void TerminalDrawing::DrawRow(TerminalPicture& picture, std::string& out, int row, const TerminalCell* wanted) const {
  const TerminalCapabilities& c = capabilities_;
  auto shown = [&](int x) { return picture.cells[CellIndex(row, x)]; };
  bool any = false;
  for (int x = 0; x < kScreenColumns && !any; ++x) any = !LooksAlike(shown(x), wanted[x]);
  if (!any) return;
  // Where the blanks that end the row start, and whether erasing to the end of
  // the line can make them: on a wider terminal it erases beyond the screen too,
  // which must stay blank on black.
  int tail = kScreenColumns;
  while (tail > 0 && IsBlank(wanted[tail - 1]) && BlankLook(wanted[tail - 1].pen) == BlankLook(wanted[kScreenColumns - 1].pen))
    --tail;
  int tail_look = BlankLook(wanted[kScreenColumns - 1].pen);
  bool can_erase_tail = tail < kScreenColumns && !c.clear_to_end_of_line.empty() && pens_.CanErase(tail_look) &&
                        (columns_ == kScreenColumns || tail_look == BlankLook(0x07));
  int erase_from = kScreenColumns;
  if (can_erase_tail)
    for (int x = tail; x < kScreenColumns; ++x)
      if (!LooksAlike(shown(x), wanted[x])) {
        erase_from = x;
        break;
      }

  auto draw = [&](TerminalPicture& trial, std::string& bytes, int end) {
    for (int x = 0; x < end; ++x) {
      TerminalCell here = trial.cells[CellIndex(row, x)];
      if (LooksAlike(here, wanted[x])) continue;
      // A run of blanks in one look, erased rather than written.
      if (IsBlank(wanted[x]) && !c.erase_characters.empty() && pens_.CanErase(BlankLook(wanted[x].pen))) {
        int look = BlankLook(wanted[x].pen), run = 0, last_changed = x;
        while (x + run < end && IsBlank(wanted[x + run]) && BlankLook(wanted[x + run].pen) == look) {
          if (!LooksAlike(trial.cells[CellIndex(row, x + run)], wanted[x + run])) last_changed = x + run;
          ++run;
        }
        std::string erase = expanded_(ExpandedStrings::kEraseCharacters, run);
        if (static_cast<std::size_t>(last_changed - x + 1) > erase.size() + 4) {
          MoveTo(trial, bytes, row, x);
          SetPen(trial, bytes, pens_.ErasingPen(trial.pen, look));
          bytes += erase;
          TerminalCell blank{blank_glyph_, static_cast<std::int16_t>(c.erases_in_colour ? trial.pen : TerminalPens::kDefaultPen)};
          for (int i = 0; i < run; ++i) trial.cells[CellIndex(row, x + i)] = blank;
          x += run - 1;
          continue;
        }
      }
      // A short gap of unchanged cells is written over again where that is
      // cheaper than moving past it and the pen shows them as they are.
      if (trial.row == row && trial.column >= 0 && trial.column < x && x - trial.column <= 8) {
        std::string over;
        bool fits = true;
        for (int g = trial.column; g < x && fits; ++g) {
          TerminalCell gap = wanted[g];
          std::uint8_t byte = glyph_byte_[static_cast<std::size_t>(gap.glyph)];
          bool gap_blank = IsBlank(gap);
          bool line_drawing = glyphs_.line_drawing[static_cast<std::size_t>(byte)];
          fits = trial.pen != TerminalPens::kUnknownPen &&
                 (gap.pen == trial.pen || (gap_blank && BlankLook(gap.pen) == BlankLook(trial.pen))) &&
                 (gap_blank || (line_drawing ? 1 : 0) == trial.line_drawing);
          over += glyphs_.text[static_cast<std::size_t>(byte)];
        }
        if (fits && over.size() <= cursor_.Move(trial.row, trial.column, row, x, true).size())
          for (int g = trial.column; g < x; ++g) Put(trial, bytes, row, g, wanted[g]);
      }
      MoveTo(trial, bytes, row, x, true);
      Put(trial, bytes, row, x, wanted[x]);
    }
  };

  // The two ways are tried on the picture itself: only this row's cells, the
  // pen and the cursor change, and they are kept aside and put back.
  struct RowState {
    std::array<TerminalCell, kScreenColumns> cells;
    int pen, line_drawing, row, column;
  };
  auto keep = [&] {
    RowState state{{}, picture.pen, picture.line_drawing, picture.row, picture.column};
    std::copy_n(&picture.cells[CellIndex(row, 0)], kScreenColumns, state.cells.begin());
    return state;
  };
  auto put_back = [&](const RowState& state) {
    std::copy_n(state.cells.begin(), kScreenColumns, &picture.cells[CellIndex(row, 0)]);
    picture.pen = state.pen;
    picture.line_drawing = state.line_drawing;
    picture.row = state.row;
    picture.column = state.column;
  };
  std::string plain_bytes;
  if (erase_from == kScreenColumns) {
    draw(picture, plain_bytes, kScreenColumns);
    out += plain_bytes;
    return;
  }
  RowState before = keep();
  draw(picture, plain_bytes, kScreenColumns);
  RowState plain = keep();
  put_back(before);
  std::string erased_bytes;
  draw(picture, erased_bytes, erase_from);
  MoveTo(picture, erased_bytes, row, erase_from);
  SetPen(picture, erased_bytes, pens_.ErasingPen(picture.pen, tail_look));
  erased_bytes += c.clear_to_end_of_line;
  TerminalCell blank{blank_glyph_, static_cast<std::int16_t>(c.erases_in_colour ? picture.pen : TerminalPens::kDefaultPen)};
  for (int x = erase_from; x < kScreenColumns; ++x) picture.cells[CellIndex(row, x)] = blank;
  if (erased_bytes.size() < plain_bytes.size()) {
    out += erased_bytes;
    return;
  }
  put_back(plain);
  out += plain_bytes;
}

void TerminalDrawing::Draw(TerminalPicture& picture, std::string& out, const TerminalCell* wanted, const bool* in_place) const {
  for (int row = 0; row < kScreenRows; ++row)
    if (in_place == nullptr || !in_place[row]) DrawRow(picture, out, row, wanted + CellIndex(row, 0));
}

// Clears the whole terminal in the look most blanks of the screen have.
void TerminalDrawing::Clear(TerminalPicture& picture, std::string& out, const TerminalCell* wanted) const {
  std::array<int, 9> blanks{};
  for (std::size_t i = 0; i < kScreenColumns * kScreenRows; ++i)
    if (IsBlank(wanted[i])) ++blanks[static_cast<std::size_t>(BlankLook(wanted[i].pen))];
  int look = static_cast<int>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
  // What lies beyond the screen on a larger terminal stays blank on black.
  if (!pens_.CanErase(look) || blanks[static_cast<std::size_t>(look)] == 0 || rows_ > kScreenRows || columns_ > kScreenColumns)
    look = pens_.CanErase(BlankLook(0x07)) ? BlankLook(0x07) : BlankLook(TerminalPens::kDefaultPen);
  SetPen(picture, out, pens_.ErasingPen(picture.pen, look));
  out += capabilities_.clear_screen;
  TerminalCell blank{blank_glyph_, static_cast<std::int16_t>(capabilities_.erases_in_colour ? picture.pen : TerminalPens::kDefaultPen)};
  picture.cells.fill(blank);
  picture.row = picture.column = 0;
}

// Moves rows top to bottom (0-based) of what the terminal shows by rows up
// (down when negative), with blanks coming in; false when the terminal cannot.
bool TerminalDrawing::Scroll(TerminalPicture& picture, std::string& out, int top, int bottom, int by) const {
  const TerminalCapabilities& c = capabilities_;
  bool whole = top == 0 && bottom == rows_ - 1;
  if (!whole && c.scroll_region.empty()) return false;
  int count = by > 0 ? by : -by;
  const std::string& step = by > 0 ? c.scroll_forward : c.scroll_reverse;
  std::string steps = expanded_(by > 0 ? ExpandedStrings::kScrollForwardBy : ExpandedStrings::kScrollReverseBy, count);
  // ECMA-48's scroll up and down move the region wherever the cursor is; index
  // and reverse index only from its bottom and top row.
  bool anywhere = scrolls_anywhere_ && !steps.empty();
  if (steps.empty() || (!anywhere && count > 1 && !step.empty() && step.size() * static_cast<std::size_t>(count) < steps.size())) {
    if (step.empty()) return false;
    steps.clear();
    for (int i = 0; i < count; ++i) steps += step;
  }
  // The rows that come in are blank in the pen's background where the
  // terminal erases in colour, and must be black beyond the screen; elsewhere
  // the plain pen keeps a terminal that takes more of the pen than that from
  // filling them in reverse.
  int look = BlankLook(TerminalPens::kDefaultPen);
  if (c.erases_in_colour)
    look = picture.pen == TerminalPens::kUnknownPen || columns_ > kScreenColumns ? BlankLook(0x07) : BlankLook(picture.pen);
  SetPen(picture, out, pens_.ErasingPen(picture.pen, look));
  if (!whole) {
    out += expanded_(ExpandedStrings::kScrollRegion, top, bottom);
    picture.row = picture.column = CursorMoves::kUnknown;
  }
  if (!anywhere) MoveTo(picture, out, by > 0 ? bottom : top, 0);
  out += steps;
  if (!whole) {
    out += expanded_(ExpandedStrings::kScrollRegion, 0, rows_ - 1);
    picture.row = picture.column = CursorMoves::kUnknown;
  }
  TerminalCell blank{blank_glyph_, static_cast<std::int16_t>(c.erases_in_colour ? picture.pen : TerminalPens::kDefaultPen)};
  if (by > 0) {
    for (int row = top; row <= bottom; ++row)
      for (int x = 0; x < kScreenColumns; ++x)
        picture.cells[CellIndex(row, x)] = row + by <= bottom ? picture.cells[CellIndex(row + by, x)] : blank;
  } else {
    for (int row = bottom; row >= top; --row)
      for (int x = 0; x < kScreenColumns; ++x)
        picture.cells[CellIndex(row, x)] = row - count >= top ? picture.cells[CellIndex(row - count, x)] : blank;
  }
  return true;
}

void TerminalDrawing::Finish(TerminalPicture& picture, std::string& out, int row, int column, bool visible) const {
  if (!visible) {
    if (picture.cursor_visible != 0) out += capabilities_.hide_cursor;
    picture.cursor_visible = 0;
    return;
  }
  MoveTo(picture, out, row, column);
  if (picture.cursor_visible != 1) out += capabilities_.show_cursor;
  picture.cursor_visible = 1;
}

