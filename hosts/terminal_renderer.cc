#include "terminal_renderer.h"

#include <algorithm>
#include <array>
#include <utility>

#include "terminal_moved_rows.h"

namespace {

using WantedCells = std::array<TerminalCell, kScreenColumns * kScreenRows>;

// The rows of the screen wanted and of what the terminal shows numbered, rows
// that look alike alike: the first kScreenRows numbers are the wanted rows',
// the others the shown ones'. Each pair of rows is compared once, by hash first.
std::array<int, 2 * kScreenRows> RowNumbers(const TerminalDrawing& drawing, const TerminalCell* wanted,
                                            const TerminalPicture& shown) {
  std::array<int, 2 * kScreenRows> number{};
  std::array<const TerminalCell*, 2 * kScreenRows> rows;
  std::array<std::uint64_t, 2 * kScreenRows> hashes{};
  for (int y = 0; y < kScreenRows; ++y) {
    rows[static_cast<std::size_t>(y)] = wanted + CellIndex(y, 0);
    rows[static_cast<std::size_t>(kScreenRows + y)] = &shown.cells[CellIndex(y, 0)];
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::uint64_t hash = 1469598103934665603u;
    for (int x = 0; x < kScreenColumns; ++x) {
      TerminalCell cell = rows[r][x];
      auto look = static_cast<std::uint64_t>(drawing.IsBlank(cell) ? (1 << 20) | drawing.BlankLook(cell.pen)
                                                                   : cell.glyph << 9 | cell.pen);
      hash = (hash ^ look) * 1099511628211u;
    }
    hashes[r] = hash;
    number[r] = static_cast<int>(r);
    for (std::size_t earlier = 0; earlier < r; ++earlier) {
      if (hashes[earlier] != hash || number[earlier] != static_cast<int>(earlier)) continue;
      bool alike = true;
      for (int x = 0; x < kScreenColumns && alike; ++x) alike = drawing.LooksAlike(rows[r][x], rows[earlier][x]);
      if (alike) {
        number[r] = static_cast<int>(earlier);
        break;
      }
    }
  }
  return number;
}

}  // namespace

TerminalRenderer::TerminalRenderer(TerminalCapabilities capabilities, ColourDepth depth, TerminalGlyphs glyphs)
    : drawing_(std::move(capabilities), depth, std::move(glyphs)) {}

void TerminalRenderer::SetSize(int rows, int columns) {
  drawing_.SetSize(rows, columns);
  valid_ = region_known_ = false;
}

void TerminalRenderer::Forget() {
  valid_ = region_known_ = false;
  shown_ = TerminalPicture{};
}

void TerminalRenderer::Consider(Best& best, TerminalPicture trial, std::string bytes, int row, int column,
                                bool visible) const {
  drawing_.Finish(trial, bytes, row, column, visible);
  if (best.found && bytes.size() >= best.bytes.size()) return;
  best.bytes = std::move(bytes);
  best.picture = std::move(trial);
  best.found = true;
}

// Rows that moved, found by matching the rows wanted against the rows shown
// some rows further down or up: each run of such rows is tried scrolled into
// place, within its own region and within the whole screen.
void TerminalRenderer::TryMovedRows(Best& best, const TerminalPicture& base, const TerminalCell* wanted,
                                    const bool* in_place, int row, int column, bool visible) const {
  // A row all blank in one look is as cheap to draw as to scroll in.
  auto plain = [&](int y) {
    for (int x = 0; x < kScreenColumns; ++x)
      if (!drawing_.IsBlank(wanted[CellIndex(y, x)]) ||
          drawing_.BlankLook(wanted[CellIndex(y, x)].pen) != drawing_.BlankLook(wanted[CellIndex(y, 0)].pen))
        return false;
    return true;
  };
  std::array<int, 2 * kScreenRows> numbers = RowNumbers(drawing_, wanted, base);
  std::array<bool, kScreenRows> worth{};
  for (int y = 0; y < kScreenRows; ++y) worth[static_cast<std::size_t>(y)] = !in_place[y] && !plain(y);
  std::span<const int> all(numbers);
  for (const MovedRows& run : FindMovedRows(all.first(kScreenRows), all.last(kScreenRows), worth, 3)) {
    int top = run.by > 0 ? run.first : run.first + run.by;
    int bottom = run.by > 0 ? run.last + run.by : run.last;
    std::pair<int, int> regions[] = {{top, bottom}, {top, kScreenRows - 1}, {0, bottom}, {0, kScreenRows - 1}};
    for (auto [region_top, region_bottom] : regions) {
      TerminalPicture trial = base;
      std::string bytes;
      if (!drawing_.Scroll(trial, bytes, region_top, region_bottom, run.by)) continue;
      drawing_.Draw(trial, bytes, wanted);
      Consider(best, std::move(trial), std::move(bytes), row, column, visible);
    }
  }
}

std::string TerminalRenderer::Update(const ScreenBuffer& screen, int cursor_x, int cursor_y, bool cursor_visible) {
  WantedCells wanted;
  for (std::size_t i = 0; i < wanted.size(); ++i) wanted[i] = drawing_.Wanted(screen[i]);
  int row = std::clamp(cursor_y - 1, 0, kScreenRows - 1), column = std::clamp(cursor_x - 1, 0, kScreenColumns - 1);
  std::array<bool, kScreenRows> in_place{};
  int moved_rows = kScreenRows;
  if (valid_) {
    moved_rows = 0;
    for (int y = 0; y < kScreenRows; ++y) {
      bool alike = true;
      for (int x = 0; x < kScreenColumns && alike; ++x)
        alike = drawing_.LooksAlike(shown_.cells[CellIndex(y, x)], wanted[CellIndex(y, x)]);
      in_place[static_cast<std::size_t>(y)] = alike;
      moved_rows += alike ? 0 : 1;
    }
    bool same = moved_rows == 0 && shown_.cursor_visible == (cursor_visible ? 1 : 0) &&
                (!cursor_visible || (shown_.row == row && shown_.column == column));
    if (same) return {};
  }
  // A cursor to be hidden goes first, so that it is not seen on its way.
  std::string start;
  TerminalPicture base = valid_ ? shown_ : TerminalPicture{};
  if (!cursor_visible && base.cursor_visible != 0) {
    start = drawing_.Capabilities().hide_cursor;
    base.cursor_visible = 0;
  }
  Best best;
  auto cleared = [&] {
    TerminalPicture trial = base;
    std::string bytes;
    // A region an update cut short left behind would hold scrolling and
    // wrapping to part of the screen.
    if (!region_known_ && !drawing_.Capabilities().scroll_region.empty()) drawing_.WholeRegion(trial, bytes);
    drawing_.Clear(trial, bytes, wanted.data());
    drawing_.Draw(trial, bytes, wanted.data());
    Consider(best, std::move(trial), std::move(bytes), row, column, cursor_visible);
  };
  if (!valid_) {
    cleared();
  } else {
    TerminalPicture trial = base;
    std::string bytes;
    drawing_.Draw(trial, bytes, wanted.data(), in_place.data());
    Consider(best, std::move(trial), std::move(bytes), row, column, cursor_visible);
    // Scrolling pays only where at least two rows are not in place.
    if (moved_rows >= 2) TryMovedRows(best, base, wanted.data(), in_place.data(), row, column, cursor_visible);
    if (moved_rows > kScreenRows / 2) cleared();
  }
  shown_ = std::move(best.picture);
  valid_ = region_known_ = true;
  return start + best.bytes;
}

std::string TerminalRenderer::Notice(const std::vector<std::string>& lines) {
  TerminalPicture picture;
  std::string out;
  drawing_.SetPen(picture, out, TerminalPens::kDefaultPen);
  out += drawing_.Capabilities().clear_screen;
  picture.row = picture.column = 0;
  for (std::size_t y = 0; y < lines.size() && static_cast<int>(y) < drawing_.Rows(); ++y) {
    drawing_.MoveTo(picture, out, static_cast<int>(y), 0);
    for (std::size_t x = 0; x < lines[y].size() && static_cast<int>(x) < drawing_.Columns(); ++x)
      out += drawing_.Glyphs().plain[static_cast<std::uint8_t>(lines[y][x])];
    picture.column = CursorMoves::kUnknown;
  }
  out += drawing_.Capabilities().hide_cursor;
  shown_ = TerminalPicture{};
  valid_ = region_known_ = false;
  return out;
}
