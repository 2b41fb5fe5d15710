/*
 * Keeps the free cells as a first-in, first-out queue threaded through Next, so a cell just given
 * back is handed out again only after those already waiting.
 */
#include "free_list.h"

#include "text_io.h"

std::array<Cell, kCellCount> Cells;
CellNumber FreeHead;

namespace {

Cell& Numbered(CellNumber n) { return Cells[n - 1u]; }

// The unit's start-up work, done before the program's first statement.
const bool chained_at_start = (InitFreeList(), true);

}  // namespace

void InitFreeList() {
  for (CellNumber i = 1; i < kCellCount; ++i) Numbered(i).Next = static_cast<CellNumber>(i + 1);
  Numbered(kCellCount).Next = 0;
  FreeHead = 1;
}

void AllocateCell(CellNumber& x) {
  x = FreeHead;
  if (x != 0) FreeHead = Numbered(x).Next;
}

void FreeCell(CellNumber& x) {
  if (x == 0) return;
  if (FreeHead == 0) {
    FreeHead = x;
  } else {
    CellNumber last = FreeHead;
    while (Numbered(last).Next != 0) last = Numbered(last).Next;
    Numbered(last).Next = x;
  }
  // Ends the chain at x, whose Next still holds its link from before it was taken; x is cleared
  // last because it names the cell until then.
  Numbered(x).Next = 0;
  x = 0;
}

void PrintFreeList() {
  for (CellNumber n = FreeHead; n != 0; n = Numbered(n).Next) {
    WriteInteger(n);
    Write(":");
  }
  WriteLine("SEHOVA");
}
