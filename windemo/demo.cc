/*
 * Drives the window unit through five screens, each ending in ReadFullKey, and finally clears the
 * whole screen. The three named windows are references into WindowTable, so every call works on
 * the table entry itself. The calls depend on their order: each Kirajzol gets the window to show
 * and then the one that was active until that moment, which receives the screen as it was.
 */
#include "demo.h"

#include <string>

#include "codepage.h"
#include "screen.h"
#include "steps.h"
#include "text_io.h"

const std::string kDemoCreditTitle = "A programot írta: Dorvas Kelem"_cp;

std::uint8_t LastKey;
BoundedString<255> NumberText;
TextWindow& RedWindow = WindowTable[2];
TextWindow& BlueWindow = WindowTable[3];
TextWindow& GreenWindow = WindowTable[4];

std::uint8_t ReadFullKey() {
  std::uint8_t code = WaitKey();
  // An extended key delivers 0 and then a second code. Left unread, that second code would end the
  // next wait at once.
  if (code == 0) code = WaitKey();
  return code;
}

void RunWindowDemo() {
  STEP(BeleIr(CreditWindow, "Ablakkezelés megvalósítása"_cp));
  STEP(BeleIr(CreditWindow, ""));
  STEP(BeleIr(CreditWindow, "Ezt az ablakot a Letrehoz eljárás létrehozta,"_cp));
  STEP(BeleIr(CreditWindow, "és a Kirajzol eljárás megjelenítette."_cp));
  STEP(BeleIr(CreditWindow, "Ezeket a sorokat a BeleIr eljárás írja ki."_cp));
  STEP(BeleIr(CreditWindow, ""));
  STEP(BeleIr(CreditWindow, "Nyomj egy gombot a folytatáshoz!"_cp));
  LastKey = ReadFullKey();

  // Creating a window does not show it; it appears with the Kirajzol that follows.
  STEP(Letrehoz(RedWindow, 3, 3, 78, 9, Red, White, "Fontos ablak"));
  STEP(Kirajzol(RedWindow, CreditWindow));
  STEP(Letrehoz(BlueWindow, 5, 11, 60, 19, Blue, Yellow, "Kékes ablak"_cp));
  STEP(Kirajzol(BlueWindow, RedWindow));
  STEP(Letrehoz(GreenWindow, 8, 13, 70, 23, Green, Magenta, "Zöld a fü"_cp));
  STEP(Kirajzol(GreenWindow, BlueWindow));
  STEP(Kirajzol(RedWindow, GreenWindow));
  STEP(BeleIr(RedWindow, "Húha! Azok az ablakok egymást fedik! Nyomj egy gombot!"_cp));
  LastKey = ReadFullKey();

  // Blue comes back whole over Green: its snapshot predates Green.
  STEP(Kirajzol(BlueWindow, RedWindow));
  STEP(Kirajzol(RedWindow, BlueWindow));
  STEP(Torol(RedWindow));
  STEP(BeleIr(RedWindow, "A Torol eljárás kitörölte ennek az ablaknak az elözö tartalmát, és"_cp));
  STEP(BeleIr(RedWindow, "elöjött a kék ablak! Nyomj egy gombot!"_cp));
  LastKey = ReadFullKey();

  STEP(Kirajzol(BlueWindow, RedWindow));
  // Taking Blue off makes Green the active window, so the next Kirajzol names Green as its second
  // argument.
  STEP(Levesz(BlueWindow, GreenWindow));
  STEP(Kirajzol(RedWindow, GreenWindow));
  STEP(Torol(RedWindow));
  STEP(BeleIr(RedWindow, "A Levesz eljárás levette a kék ablakot! Az Aktiv függvény most lekérdezi,"_cp));
  STEP(BeleIr(RedWindow, "hogy aktív-e ez az ablak?"_cp));
  // Red was shown last, so the first branch is taken. STEP stands here without braces and
  // therefore has to remain a single statement.
  if (Aktiv(RedWindow))
    STEP(BeleIr(RedWindow, "IGEN, aktív! Nyomj egy gombot!"_cp));
  else
    STEP(BeleIr(RedWindow, "Nem aktív. Nyomj egy gombot!"_cp));
  LastKey = ReadFullKey();

  STEP(Kirajzol(GreenWindow, RedWindow));
  STEP(BeleIr(GreenWindow, "\"általában a gyakorlatban konkrét feladatok megoldására nem"_cp));
  STEP(BeleIr(GreenWindow, "használható, de egyébként nagyon hasznos tétel.\" (Vd. K.)"_cp));

  STEP(Kirajzol(RedWindow, GreenWindow));
  STEP(Torol(RedWindow));
  STEP(BeleIr(RedWindow, "Most, hogy már van új szöveg a lenti ablakban, az ottani kurzor"_cp));
  STEP(BeleIr(RedWindow, "koordináták (KurzorX és KurzorY függvényekkel):"_cp));

  // Green is not active here, so this is its recorded cursor. BeleIr leaves the cursor in column
  // 1, which four positions format as three blanks and a 1.
  NumberText = IntegerText(KurzorX(GreenWindow), 4);
  std::string line = "X: " + NumberText.str();
  // STEP_AS puts the text itself into the step's label, where STEP would show just the variable's
  // name.
  STEP_AS(BeleIr(RedWindow, line), "BeleIr", "RedWindow", StepText(line));
  NumberText = IntegerText(KurzorY(GreenWindow), 4);
  line = "Y: " + NumberText.str() + " Nyomj egy gombot a kilépéshez!"_cp;
  STEP_AS(BeleIr(RedWindow, line), "BeleIr", "RedWindow", StepText(line));
  LastKey = ReadFullKey();

  // The window goes back to the full 80 by 25 screen, and the colours to light gray on black,
  // before the clear.
  SetWindow(1, 1, 80, 25);
  SetTextBackground(Black);
  SetTextColor(LightGray);
  ClearWindow();
}
