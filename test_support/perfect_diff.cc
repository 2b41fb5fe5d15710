#include "perfect_diff.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max() / 4;
// Unchanged cells rewritten rather than moved over, at most.
constexpr int kLongestBridge = 8;

std::size_t Digits(int value) { return value >= 100 ? 3 : value >= 10 ? 2 : 1; }

// "ESC [ n X" with n left out when it is 1.
std::size_t CountedSequence(int count) { return 3 + (count > 1 ? Digits(count) : 0); }

struct Pen {
  int foreground = -1, background = -1;
  bool bold = false, blink = false, reverse = false;
  bool operator==(const Pen&) const = default;
};

Pen PenOf(const PtyCell& cell) { return {cell.foreground, cell.background, cell.bold, cell.blink, cell.reverse}; }

bool IsBlank(const PtyCell& cell) { return cell.glyph == " "; }

// A blank that erasing with the right background gives.
bool IsPlainBlank(const PtyCell& cell) { return IsBlank(cell) && !cell.reverse; }

}  // namespace

bool LookAlike(const PtyCell& a, const PtyCell& b) {
  if (IsBlank(a) && IsBlank(b)) {
    if (a.reverse != b.reverse) return false;
    return a.reverse ? a.foreground == b.foreground : a.background == b.background;
  }
  return a.glyph == b.glyph && PenOf(a) == PenOf(b);
}

namespace {

// Whether text written with pen gives a cell looking like target.
bool Fits(const Pen& pen, const PtyCell& target) {
  if (IsPlainBlank(target)) return !pen.reverse && pen.background == target.background;
  if (IsBlank(target)) return pen.reverse && pen.foreground == target.foreground;
  return pen == PenOf(target);
}

std::size_t ColourLength(int colour, bool background) {
  if (colour < 0) return 2;
  if (colour < 8) return 2;
  if (colour < 16) return background ? 3 : 2;
  return 5 + Digits(colour);
}

std::size_t SwitchLength(const std::vector<std::size_t>& parameters) {
  std::size_t length = 3;
  for (std::size_t i = 0; i < parameters.size(); ++i) length += parameters[i] + (i > 0 ? 1 : 0);
  return length;
}

std::size_t PenSwitchCost(const Pen& from, const Pen& to) {
  if (from == to) return 0;
  std::vector<std::size_t> reset = {1};
  if (to.bold) reset.push_back(1);
  if (to.blink) reset.push_back(1);
  if (to.reverse) reset.push_back(1);
  if (to.foreground >= 0) reset.push_back(ColourLength(to.foreground, false));
  if (to.background >= 0) reset.push_back(ColourLength(to.background, true));
  std::size_t by_reset = reset.size() == 1 ? 3 : SwitchLength(reset);
  std::vector<std::size_t> changes;
  for (auto [was, is] : {std::pair{from.bold, to.bold}, {from.blink, to.blink}, {from.reverse, to.reverse}})
    if (was != is) changes.push_back(is ? 1 : 2);
  if (from.foreground != to.foreground) changes.push_back(ColourLength(to.foreground, false));
  if (from.background != to.background) changes.push_back(ColourLength(to.background, true));
  return std::min(by_reset, SwitchLength(changes));
}

struct Cursor {
  int row = 0, column = 0;  // column == columns: just past the last one, as after writing there
  bool operator==(const Cursor&) const = default;
};

std::size_t HorizontalCost(int from, int to, int columns) {
  if (from == to && from < columns) return 0;
  std::size_t best = 3 + (to > 0 ? Digits(to + 1) : 0);  // CHA
  if (to == 0) best = std::min<std::size_t>(best, 1);    // CR
  best = std::min(best, 1 + (to > 0 ? CountedSequence(to) : 0));
  if (to > from) best = std::min(best, CountedSequence(to - from));
  if (to < from) {
    // Just past the last column the cursor still stands on it.
    int back = std::min(from, columns - 1) - to;
    best = std::min(best, back == 0 ? 3 : CountedSequence(back));
    if (from < columns) best = std::min<std::size_t>(best, static_cast<std::size_t>(from - to));  // BS
  }
  return best;
}

std::size_t VerticalCost(int from, int to) {
  if (from == to) return 0;
  std::size_t best = 3 + (to > 0 ? Digits(to + 1) : 0);  // VPA
  best = std::min(best, CountedSequence(std::abs(to - from)));
  if (to > from) best = std::min<std::size_t>(best, static_cast<std::size_t>(to - from));  // LF
  return best;
}

// The cheapest way to put the cursor at to; printing says that a character is
// written there next, which after the last column wraps by itself.
std::size_t MoveCost(Cursor from, Cursor to, int columns, bool printing) {
  if (from == to) return 0;
  if (printing && from.column == columns && to.column == 0 && to.row == from.row + 1) return 0;
  std::size_t place = to.column == 0 ? 3 + (to.row > 0 ? Digits(to.row + 1) : 0)
                                     : 4 + Digits(to.row + 1) + Digits(to.column + 1);  // CUP
  return std::min(place, VerticalCost(from.row, to.row) + HorizontalCost(from.column, to.column, columns));
}

struct State {
  Pen pen;
  Cursor cursor;
  std::size_t cost = 0;
};

void Offer(std::vector<State>& states, const State& offered) {
  for (State& state : states)
    if (state.pen == offered.pen && state.cursor == offered.cursor) {
      state.cost = std::min(state.cost, offered.cost);
      return;
    }
  states.push_back(offered);
}

// Leaves out the states that another reaches for less, by moving the cursor
// and switching the pen to theirs.
void Prune(std::vector<State>& states, int columns) {
  std::sort(states.begin(), states.end(), [](const State& a, const State& b) { return a.cost < b.cost; });
  std::vector<State> kept;
  for (const State& state : states) {
    bool dominated = false;
    for (const State& better : kept)
      if (state.cursor.column < columns &&
          better.cost + MoveCost(better.cursor, state.cursor, columns, false) + PenSwitchCost(better.pen, state.pen) <=
              state.cost) {
        dominated = true;
        break;
      }
    if (!dominated) kept.push_back(state);
  }
  states = std::move(kept);
}

// The pens worth writing target with, from pen, and what switching costs.
std::vector<std::pair<Pen, std::size_t>> PensFor(const Pen& pen, const PtyCell& target) {
  if (Fits(pen, target)) return {{pen, 0}};
  std::vector<std::pair<Pen, std::size_t>> pens = {{PenOf(target), PenSwitchCost(pen, PenOf(target))}};
  if (IsPlainBlank(target)) {
    Pen same = pen;
    same.background = target.background;
    same.reverse = false;
    pens.emplace_back(same, PenSwitchCost(pen, same));
  }
  return pens;
}

// The pen erasing needs to leave cells like target, from pen.
std::pair<Pen, std::size_t> ErasingPen(const Pen& pen, int background) {
  Pen erasing = pen;
  erasing.background = background;
  erasing.reverse = false;
  return {erasing, PenSwitchCost(pen, erasing)};
}

// The fewest bytes that turn the cells current into after's, starting from
// pen and cursor, and leave the cursor as after has it.
std::size_t ChangeCost(const std::vector<PtyCell>& current, const TerminalSnapshot& after, Pen start_pen,
                       Cursor start_cursor) {
  const int columns = after.columns;
  const int rows = after.rows;
  std::vector<int> changed;
  for (int i = 0; i < rows * columns; ++i)
    if (!LookAlike(current[static_cast<std::size_t>(i)], after.cells[static_cast<std::size_t>(i)])) changed.push_back(i);
  auto target = [&](int index) -> const PtyCell& { return after.cells[static_cast<std::size_t>(index)]; };
  auto at = [&](int index) { return Cursor{index / columns, index % columns}; };
  // How many plain blanks of one background follow from each cell on, within its row,
  // and whether only such blanks follow to the end of the screen.
  std::vector<int> plain_run(static_cast<std::size_t>(rows * columns + 1), 0);
  for (int i = rows * columns - 1; i >= 0; --i) {
    const PtyCell& cell = target(i);
    bool continues =
        (i + 1) % columns != 0 && IsPlainBlank(target(i + 1)) && target(i + 1).background == cell.background;
    plain_run[static_cast<std::size_t>(i)] =
        IsPlainBlank(cell) ? 1 + (continues ? plain_run[static_cast<std::size_t>(i + 1)] : 0) : 0;
  }
  std::vector<bool> blank_below(static_cast<std::size_t>(rows * columns + 1), true);
  for (int i = rows * columns - 1; i >= 0; --i)
    blank_below[static_cast<std::size_t>(i)] =
        IsPlainBlank(target(i)) &&
        (i + 1 == rows * columns ||
         (blank_below[static_cast<std::size_t>(i + 1)] && target(i + 1).background == target(i).background));

  std::vector<std::vector<State>> reached(changed.size() + 1);
  reached[0].push_back({start_pen, start_cursor, 0});
  for (std::size_t k = 0; k < changed.size(); ++k) {
    Prune(reached[k], columns);
    int index = changed[k];
    const PtyCell& cell = target(index);
    Cursor here = at(index);
    Cursor next{here.row, here.column + 1};
    for (const State& state : reached[k]) {
      // Written where it is, after a move.
      std::size_t move = MoveCost(state.cursor, here, columns, true);
      for (auto [pen, switching] : PensFor(state.pen, cell))
        Offer(reached[k + 1], {pen, next, state.cost + move + switching + cell.glyph.size()});
      // Written after rewriting the unchanged cells before it on its row.
      if (state.cursor.row == here.row && state.cursor.column < here.column &&
          here.column - state.cursor.column <= kLongestBridge) {
        Pen pen = state.pen;
        std::size_t cost = state.cost;
        for (int column = state.cursor.column; column < here.column; ++column) {
          const PtyCell& kept = target(here.row * columns + column);
          auto options = PensFor(pen, kept);
          auto cheapest = *std::min_element(options.begin(), options.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
          pen = cheapest.first;
          cost += cheapest.second + kept.glyph.size();
        }
        for (auto [written, switching] : PensFor(pen, cell))
          Offer(reached[k + 1], {written, next, cost + switching + cell.glyph.size()});
      }
      if (!IsPlainBlank(cell)) continue;
      // Erasing begins here, or at the cursor when blanks of the same colour lead from it to here.
      int start = index;
      if (state.cursor.row == here.row && state.cursor.column < here.column) {
        int from = here.row * columns + state.cursor.column;
        if (from + plain_run[static_cast<std::size_t>(from)] > index && target(from).background == cell.background)
          start = from;
      }
      Cursor erase_at = at(start);
      std::size_t erase_move = MoveCost(state.cursor, erase_at, columns, false);
      auto [erasing, switching] = ErasingPen(state.pen, cell.background);
      std::size_t base = state.cost + erase_move + switching;
      // Erasing characters (ECH) up to any changed cell of the run of blanks.
      int run_end = start + plain_run[static_cast<std::size_t>(start)];
      for (std::size_t last = k; last < changed.size() && changed[last] < run_end; ++last)
        Offer(reached[last + 1], {erasing, erase_at, base + CountedSequence(changed[last] - start + 1)});
      // Erasing to the end of the line (EL) or of the screen (ED).
      if (run_end % columns == 0) {
        std::size_t last = k;
        while (last < changed.size() && changed[last] < run_end) ++last;
        Offer(reached[last], {erasing, erase_at, base + 3});
      }
      if (blank_below[static_cast<std::size_t>(start)]) Offer(reached[changed.size()], {erasing, erase_at, base + 3});
    }
  }
  std::size_t best = kNever;
  Cursor wanted{after.cursor_row, after.cursor_column};
  for (const State& state : reached[changed.size()])
    best = std::min(best, state.cost + (after.cursor_visible ? MoveCost(state.cursor, wanted, columns, false) : 0));
  return best;
}

// The cells after a region's rows [top, bottom] moved up by count (down when
// count is negative), the rows brought in blank on background.
std::vector<PtyCell> Scrolled(const TerminalSnapshot& before, int top, int bottom, int count, int background) {
  std::vector<PtyCell> cells = before.cells;
  PtyCell blank;
  blank.glyph = " ";
  blank.background = background;
  for (int row = top; row <= bottom; ++row) {
    int from = row + count;
    for (int column = 0; column < before.columns; ++column)
      cells[static_cast<std::size_t>(row * before.columns + column)] =
          from >= top && from <= bottom ? before.At(from, column) : blank;
  }
  return cells;
}

bool RowsAlike(const TerminalSnapshot& a, int row_a, const TerminalSnapshot& b, int row_b) {
  for (int column = 0; column < a.columns; ++column)
    if (!LookAlike(a.At(row_a, column), b.At(row_b, column))) return false;
  return true;
}

}  // namespace

std::size_t PerfectDiffBytes(const TerminalSnapshot& before, const TerminalSnapshot& after) {
  const int rows = after.rows, columns = after.columns;
  Pen pen = PenOf(before.pen);
  Cursor cursor{before.cursor_row, before.cursor_column};
  std::size_t visibility = before.cursor_visible != after.cursor_visible ? 6 : 0;
  std::size_t best = ChangeCost(before.cells, after, pen, cursor);

  // The whole screen erased first (ED 2), in each background a blank of after has.
  std::vector<int> backgrounds;
  for (const PtyCell& cell : after.cells)
    if (IsPlainBlank(cell) && std::find(backgrounds.begin(), backgrounds.end(), cell.background) == backgrounds.end())
      backgrounds.push_back(cell.background);
  for (int background : backgrounds) {
    auto [erasing, switching] = ErasingPen(pen, background);
    std::vector<PtyCell> cleared = Scrolled(before, 0, rows - 1, rows, background);
    best = std::min(best, switching + 4 + ChangeCost(cleared, after, erasing, cursor));
  }

  // Scrolling a region of whole rows where after's rows are before's, moved.
  for (int count = -(rows - 1); count <= rows - 1; ++count) {
    if (count == 0) continue;
    for (int row = 0; row < rows;) {
      int from = row + count;
      if (from < 0 || from >= rows || !RowsAlike(after, row, before, from)) {
        ++row;
        continue;
      }
      int end = row;
      while (end + 1 < rows && end + 1 + count >= 0 && end + 1 + count < rows &&
             RowsAlike(after, end + 1, before, end + 1 + count))
        ++end;
      bool helps = false;
      for (int moved_row = row; moved_row <= end && !helps; ++moved_row)
        helps = !RowsAlike(after, moved_row, before, moved_row);
      if (!helps) {
        row = end + 1;
        continue;
      }
      // Rows row..end come from row+count..end+count: the region spans both.
      int top = std::min(row, row + count), bottom = std::max(end, end + count);
      int moved = std::abs(count);
      int new_row = count > 0 ? bottom : top;
      const PtyCell& brought = after.At(new_row, 0);
      int background = IsPlainBlank(brought) ? brought.background : pen.background;
      auto [erasing, switching] = ErasingPen(pen, background);
      std::vector<PtyCell> cells = Scrolled(before, top, bottom, count, background);
      std::size_t scroll = CountedSequence(moved);
      // SU/SD for the whole screen; DL/IL at the region's top when it reaches the bottom; else a region.
      if (top == 0 && bottom == rows - 1) {
        best = std::min(best, switching + scroll + ChangeCost(cells, after, erasing, cursor));
        // Line feeds on the bottom row.
        if (count > 0)
          best = std::min(best, switching + VerticalCost(cursor.row, rows - 1) + static_cast<std::size_t>(count) +
                                    ChangeCost(cells, after, erasing, Cursor{rows - 1, cursor.column}));
      }
      if (bottom == rows - 1)
        best = std::min(best, switching + VerticalCost(cursor.row, top) + HorizontalCost(cursor.column, 0, columns) +
                                  scroll + ChangeCost(cells, after, erasing, Cursor{top, 0}));
      std::size_t region = 4 + Digits(top + 1) + Digits(bottom + 1) + 3;
      best = std::min(best, switching + region + scroll + ChangeCost(cells, after, erasing, Cursor{0, 0}));
      row = end + 1;
    }
  }
  return best + visibility;
}

std::size_t FullRedrawBytes(const TerminalSnapshot& before, const TerminalSnapshot& after) {
  Pen pen = PenOf(before.pen);
  std::size_t cost = MoveCost({before.cursor_row, before.cursor_column}, {0, 0}, after.columns, false);
  for (const PtyCell& cell : after.cells) {
    if (pen != PenOf(cell)) {
      cost += PenSwitchCost(pen, PenOf(cell));
      pen = PenOf(cell);
    }
    cost += cell.glyph.size();
  }
  if (after.cursor_visible)
    cost += MoveCost({after.rows - 1, after.columns}, {after.cursor_row, after.cursor_column}, after.columns, false);
  return cost + (before.cursor_visible != after.cursor_visible ? 6 : 0);
}
