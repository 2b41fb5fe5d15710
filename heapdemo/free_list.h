// A fixed table of ten storage cells whose free ones are chained through a link
// in each cell: taking a cell unlinks the first, giving one back appends it.
#pragma once

#include <array>
#include <cstdint>

/// Names a cell, 1 to 10; 0 names no cell and ends a chain.
using CellNumber = std::uint8_t;

/// Cells in the table.
constexpr CellNumber kCellCount = 10;

/// One storage cell: its payload, never read or written, then the link.
struct Cell {
  std::array<std::uint8_t, 9> Payload;
  CellNumber Next;
};

/// The ten cells; cell n is Cells[n - 1].
extern std::array<Cell, kCellCount> Cells;

/// The first free cell, or 0 when none is free.
extern CellNumber FreeHead;

/// Chains cells 1 to 10 in order with cell 1 first; runs once as the program starts.
void InitFreeList();

/// Hands the first free cell to x, which gets 0 when no cell is free.
void AllocateCell(CellNumber& x);

/// Appends x's cell at the end of the chain and sets x to 0; nothing when x is 0.
void FreeCell(CellNumber& x);

/// Writes the chain as one line: "n:" for each free cell, then "SEHOVA".
void PrintFreeList();
