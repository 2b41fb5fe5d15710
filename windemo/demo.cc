#include "demo.h"

#include "codepage.h"
#include "screen.h"
#include "text_io.h"

const std::string kDemoCreditTitle = "A programot írta: Dorvas Kelem"_cp;

std::uint8_t LastKey;
BoundedString<255> NumberText;
TextWindow& RedWindow = WindowTable[2];
TextWindow& BlueWindow = WindowTable[3];
TextWindow& GreenWindow = WindowTable[4];

std::uint8_t ReadFullKey() {
  std::uint8_t code = WaitKey();
  if (code == 0) code = WaitKey();
  return code;
}

void RunWindowDemo() {
  BeleIr(CreditWindow, "Ablakkezelés megvalósítása"_cp);
  BeleIr(CreditWindow, "");
  BeleIr(CreditWindow, "Ezt az ablakot a Letrehoz eljárás létrehozta,"_cp);
  BeleIr(CreditWindow, "és a Kirajzol eljárás megjelenítette."_cp);
  BeleIr(CreditWindow, "Ezeket a sorokat a BeleIr eljárás írja ki."_cp);
  BeleIr(CreditWindow, "");
  BeleIr(CreditWindow, "Nyomj egy gombot a folytatáshoz!"_cp);
  LastKey = ReadFullKey();

  Letrehoz(RedWindow, 3, 3, 78, 9, Red, White, "Fontos ablak");
  Kirajzol(RedWindow, CreditWindow);
  Letrehoz(BlueWindow, 5, 11, 60, 19, Blue, Yellow, "Kékes ablak"_cp);
  Kirajzol(BlueWindow, RedWindow);
  Letrehoz(GreenWindow, 8, 13, 70, 23, Green, Magenta, "Zöld a fü"_cp);
  Kirajzol(GreenWindow, BlueWindow);
  Kirajzol(RedWindow, GreenWindow);
  BeleIr(RedWindow, "Húha! Azok az ablakok egymást fedik! Nyomj egy gombot!"_cp);
  LastKey = ReadFullKey();

  // Blue comes back whole over Green: its snapshot predates Green.
  Kirajzol(BlueWindow, RedWindow);
  Kirajzol(RedWindow, BlueWindow);
  Torol(RedWindow);
  BeleIr(RedWindow, "A Torol eljárás kitörölte ennek az ablaknak az elözö tartalmát, és"_cp);
  BeleIr(RedWindow, "elöjött a kék ablak! Nyomj egy gombot!"_cp);
  LastKey = ReadFullKey();

  Kirajzol(BlueWindow, RedWindow);
  Levesz(BlueWindow, GreenWindow);
  Kirajzol(RedWindow, GreenWindow);
  Torol(RedWindow);
  BeleIr(RedWindow, "A Levesz eljárás levette a kék ablakot! Az Aktiv függvény most lekérdezi,"_cp);
  BeleIr(RedWindow, "hogy aktív-e ez az ablak?"_cp);
  if (Aktiv(RedWindow))
    BeleIr(RedWindow, "IGEN, aktív! Nyomj egy gombot!"_cp);
  else
    BeleIr(RedWindow, "Nem aktív. Nyomj egy gombot!"_cp);
  LastKey = ReadFullKey();

  Kirajzol(GreenWindow, RedWindow);
  BeleIr(GreenWindow, "\"általában a gyakorlatban konkrét feladatok megoldására nem"_cp);
  BeleIr(GreenWindow, "használható, de egyébként nagyon hasznos tétel.\" (Vd. K.)"_cp);

  Kirajzol(RedWindow, GreenWindow);
  Torol(RedWindow);
  BeleIr(RedWindow, "Most, hogy már van új szöveg a lenti ablakban, az ottani kurzor"_cp);
  BeleIr(RedWindow, "koordináták (KurzorX és KurzorY függvényekkel):"_cp);

  NumberText = IntegerText(KurzorX(GreenWindow), 4);
  BeleIr(RedWindow, "X: " + NumberText.str());
  NumberText = IntegerText(KurzorY(GreenWindow), 4);
  BeleIr(RedWindow, "Y: " + NumberText.str() + " Nyomj egy gombot a kilépéshez!"_cp);
  LastKey = ReadFullKey();

  SetWindow(1, 1, 80, 25);
  SetTextBackground(Black);
  SetTextColor(LightGray);
  ClearWindow();
}
