#include "dealing.h"

#include "codepage.h"
#include "screen.h"
#include "text_io.h"

CardSet Table;
CardSet Hand;
Card Current;

namespace {

// The heading of a set in red, then the set itself in white.
void ShowSet(std::string_view heading, const CardSet& set) {
  SetTextColor(Red);
  WriteLine(heading);
  SetTextColor(White);
  PrintSet(set);
}

// A yellow label, then the card in white.
void ShowCard(std::string_view label, Card card) {
  SetTextColor(Yellow);
  Write(label);
  SetTextColor(White);
  PrintCard(card);
}

}  // namespace

void DealThePack() {
  ClearWindow();
  WriteLine();

  FillSet(Table);
  ShowSet("Asztal:", Table);
  WriteLine();

  ClearSet(Hand);
  ShowSet("Kéz:"_cp, Hand);
  WriteLine();

  while (!IsEmptySet(Table)) {
    DrawRandomCard(Table, Current);
    Write("Kihúzott kártya: "_cp);
    PrintCard(Current);

    RemoveCard(Table, Current);
    WriteLine();
    ShowSet("Így az asztalon maradt:"_cp, Table);

    AddCard(Hand, Current);
    WriteLine();
    ShowSet("Kéz:"_cp, Hand);

    BestCard(Hand, Current);
    ShowCard("Legjobb lapom: ", Current);
    WorstCard(Hand, Current);
    ShowCard("Legrosszabb lapom: ", Current);

    WriteLine();
    WaitKey();
  }

  WriteLine("Nyomj egy billentyűt az újrakeveréshez!"_cp);
  WaitKey();
}
