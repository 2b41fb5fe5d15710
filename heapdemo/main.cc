// Takes and gives back the cells of a ten-cell table through a free list and
// shows the chain of free cells after each step.
#include "codepage.h"
#include "free_list.h"
#include "runtime.h"
#include "screen.h"
#include "text_io.h"

CellNumber a, b, c, d, e;

// The pause between the steps.
void WaitForContinue() {
  WriteLine();
  WriteLine("Nyomjon meg egy billentyűt a folytatáshoz..."_cp);
  WaitKey();
  WriteLine();
}

int main() {
  SetUpConsole();

  ClearWindow();
  SetTextColor(Red);
  WriteLine("MEMÓRIAKEZELÉS"_cp);
  WriteLine("--------------");
  WriteLine();

  SetTextColor(White);
  WriteLine("A kezdeti szabad helyek:");
  PrintFreeList();

  AllocateCell(a);
  AllocateCell(b);
  AllocateCell(c);
  WriteLine("a(1), b(2), c(3) lefoglalása után a maradék szabad helyek:"_cp);
  PrintFreeList();
  WaitForContinue();

  // c goes back before b although the message names b first: the order decides
  // the end of the chain.
  FreeCell(c);
  FreeCell(b);
  WriteLine("b(2) és c(3) felszabadítása után a maradék szabad helyek:"_cp);
  PrintFreeList();
  WaitForContinue();

  AllocateCell(d);
  AllocateCell(e);
  WriteLine("d(4) és e(5) lefoglalása után a maradék szabad helyek:"_cp);
  PrintFreeList();
  WaitForContinue();

  FreeCell(a);
  FreeCell(e);
  FreeCell(d);
  WriteLine("a(1), e(5) és d(4) felszabadítása után a maradék szabad helyek:"_cp);
  PrintFreeList();

  SetTextColor(Yellow);
  WriteLine();
  Write("Nyomj egy billentyűt a programból való kilépéshez..."_cp);
  WaitKey();
  return 0;
}
