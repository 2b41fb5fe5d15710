#include "terminal_cursor.h"

#include <utility>

#include "console_state.h"

namespace {

// Longer than any placing: what a move the terminal cannot make costs.
const std::string kImpossible(64, '?');

// Keeps the shorter of a candidate and the best so far; an empty candidate is none.
void Take(std::string& shortest, std::string candidate) {
  if (!candidate.empty() && candidate.size() < shortest.size()) shortest = std::move(candidate);
}

}  // namespace

CursorMoves::CursorMoves(const TerminalCapabilities& c)
    : expanded_(c),
      carriage_return_(c.carriage_return),
      home_(c.cursor_home),
      up_(c.cursor_up),
      down_(c.cursor_down),
      left_(c.cursor_left),
      right_(c.cursor_right),
      column_address_(!c.column_address.empty()),
      row_address_(!c.row_address.empty()),
      wraps_late_(c.wraps_at_margin && c.wraps_late) {}

std::string CursorMoves::Repeated(const std::string& step, int count) const {
  if (step.empty() || count > 8) return kImpossible;
  std::string steps;
  for (int i = 0; i < count; ++i) steps += step;
  return steps;
}

// Along a row from a known column (from >= 0), or to it from the row's start.
std::string CursorMoves::Horizontal(int from, int to) const {
  if (from == to) return {};
  std::string shortest = column_address_ ? expanded_(ExpandedStrings::kColumnAddress, to) : kImpossible;
  if (from >= 0 && to > from) {
    Take(shortest, Repeated(right_, to - from));
    Take(shortest, expanded_(ExpandedStrings::kCursorRightBy, to - from));
  }
  if (from >= 0 && to < from) {
    Take(shortest, Repeated(left_, from - to));
    Take(shortest, expanded_(ExpandedStrings::kCursorLeftBy, from - to));
  }
  if (!carriage_return_.empty()) {
    std::string from_start = carriage_return_;
    if (to > 0) {
      std::string right = Repeated(right_, to);
      std::string right_by = expanded_(ExpandedStrings::kCursorRightBy, to);
      if (right_by.empty() || (right.size() < right_by.size())) right_by = right;
      from_start += right_by;
    }
    Take(shortest, from_start);
  }
  return shortest;
}

std::string CursorMoves::Vertical(int from, int to) const {
  if (from == to) return {};
  std::string shortest = row_address_ ? expanded_(ExpandedStrings::kRowAddress, to) : kImpossible;
  if (to > from) {
    Take(shortest, Repeated(down_, to - from));
    Take(shortest, expanded_(ExpandedStrings::kCursorDownBy, to - from));
  } else {
    Take(shortest, Repeated(up_, from - to));
    Take(shortest, expanded_(ExpandedStrings::kCursorUpBy, from - to));
  }
  return shortest;
}

std::string CursorMoves::Move(int row, int column, int to_row, int to_column, bool for_text) const {
  // Just past the last column of a terminal as wide as the screen, the next
  // character goes to the start of the next row by itself.
  if (for_text && column == columns_ && columns_ == kScreenColumns && wraps_late_ && row >= 0 && to_row == row + 1 &&
      to_column == 0)
    return {};
  std::string best = expanded_(ExpandedStrings::kPlaceCursor, to_row, to_column);
  auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  bool row_known = row >= 0;
  bool column_known = column >= 0 && column < columns_;
  if (row_known && column_known && row == to_row && column == to_column) return {};
  if (row_known) {
    int from_column = column_known ? column : -1;
    // The row first: a column address or a carriage return may then need no
    // known column. Moving up or down first from the last column past it
    // leaves the column as it is on most terminals but not on all.
    if (column_known || row == to_row) consider(Vertical(row, to_row) + Horizontal(from_column, to_column));
    if (!column_known && column_address_)
      consider(expanded_(ExpandedStrings::kColumnAddress, to_column) + Vertical(row, to_row));
    if (!column_known && !carriage_return_.empty())
      consider(carriage_return_ + Vertical(row, to_row) + Horizontal(0, to_column));
  }
  if (!home_.empty()) consider(home_ + Vertical(0, to_row) + Horizontal(0, to_column));
  return best;
}
