/*
 * Plays the deal on three shared variables, Table, Hand and Current, and prints after the changes
 * so the screen follows each one. A turn draws a card into Current, takes it off the table, puts
 * it into the hand and then shows the hand's extremes.
 */
#include "dealing.h"

#include "codepage.h"
#include "screen.h"
#include "steps.h"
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

  STEP(FillSet(Table));
  ShowSet("Asztal:", Table);
  WriteLine();

  STEP(ClearSet(Hand));
  ShowSet("Kéz:"_cp, Hand);
  WriteLine();

  while (!IsEmptySet(Table)) {
    STEP(DrawRandomCard(Table, Current));
    Write("Kihúzott kártya: "_cp);
    PrintCard(Current);

    STEP(RemoveCard(Table, Current));
    WriteLine();
    ShowSet("Így az asztalon maradt:"_cp, Table);

    // This has to come before BestCard and WorstCard: both overwrite Current, and the drawn card
    // would be lost. It also guarantees them a hand that is not empty.
    STEP(AddCard(Hand, Current));
    WriteLine();
    ShowSet("Kéz:"_cp, Hand);

    STEP(BestCard(Hand, Current));
    ShowCard("Legjobb lapom: ", Current);
    STEP(WorstCard(Hand, Current));
    ShowCard("Legrosszabb lapom: ", Current);

    WriteLine();
    WaitKey();
  }

  WriteLine("Nyomj egy billentyűt az újrakeveréshez!"_cp);
  WaitKey();
}
