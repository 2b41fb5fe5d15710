// The cheapest way to move a terminal's cursor from one place to another.
#pragma once

#include <string>

#include "terminal_capabilities.h"

/// Weighs every way a terminal has of moving its cursor (placing it, moving
/// along a row or a column by steps or by a count, a carriage return, home)
/// and gives the shortest.
class CursorMoves {
 public:
  /// A row or column that is not known.
  static constexpr int kUnknown = -1;

  explicit CursorMoves(const TerminalCapabilities& capabilities);

  /// The terminal's width; a column equal to it is just past the last one.
  void SetColumns(int columns) { columns_ = columns; }

  /// The bytes that take the cursor from row, column (0-based, either of them
  /// kUnknown) to to_row, to_column; with for_text, the move is made by the
  /// next character itself where a terminal as wide as the screen has the
  /// cursor just past the end of the row before.
  std::string Move(int row, int column, int to_row, int to_column, bool for_text = false) const;

 private:
  std::string Horizontal(int from, int to) const;
  std::string Vertical(int from, int to) const;
  std::string Repeated(const std::string& step, int count) const;

  ExpandedStrings expanded_;
  std::string carriage_return_, home_, up_, down_, left_, right_;
  bool column_address_ = false, row_address_ = false, wraps_late_ = false;
  int columns_ = 80;
};
