// Takes and gives back the cells of a ten-cell table through a free list and
// shows the chain of free cells after each step.
#include "codepage.h"
#include "free_list.h"
#include "runtime.h"
#include "screen.h"
#include "steps.h"
#include "heapdemo_steps.h"
#include "text_io.h"
#include "variables.h"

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
  DescribeStepsWith(kHeapdemoSteps, "InitFreeList()");

  ClearWindow();
  SetTextColor(Red);
  WriteLine("MEMÓRIAKEZELÉS"_cp);
  WriteLine("--------------");
  WriteLine();

  SetTextColor(White);
  WriteLine("A kezdeti szabad helyek:");
  PrintFreeList();

  STEP(AllocateCell(a));
  STEP(AllocateCell(b));
  STEP(AllocateCell(c));
  WriteLine("a(1), b(2), c(3) lefoglalása után a maradék szabad helyek:"_cp);
  PrintFreeList();
  WaitForContinue();

  // c goes back before b although the message names b first: the order decides
  // the end of the chain.
  STEP(FreeCell(c));
  STEP(FreeCell(b));
  WriteLine("b(2) és c(3) felszabadítása után a maradék szabad helyek:"_cp);
  PrintFreeList();
  WaitForContinue();

  STEP(AllocateCell(d));
  STEP(AllocateCell(e));
  WriteLine("d(4) és e(5) lefoglalása után a maradék szabad helyek:"_cp);
  PrintFreeList();
  WaitForContinue();

  STEP(FreeCell(a));
  STEP(FreeCell(e));
  STEP(FreeCell(d));
  WriteLine("a(1), e(5) és d(4) felszabadítása után a maradék szabad helyek:"_cp);
  PrintFreeList();

  SetTextColor(Yellow);
  WriteLine();
  Write("Nyomj egy billentyűt a programból való kilépéshez..."_cp);
  WaitKey();
  return 0;
}
