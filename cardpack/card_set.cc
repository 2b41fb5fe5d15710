/*
 * Stores a set of cards as four rows of eight flags and treats suit * 8 + rank as a card's place
 * in the pack's order. The searches for the highest and lowest card walk that order, while adding,
 * removing and drawing address one flag directly. A set has to be filled or cleared first, because
 * that gives the flags and Valid their starting values. A failed operation then only lowers Valid,
 * which stays down until the next fill or clear.
 */
#include "card_set.h"

#include "random.h"
#include "runtime.h"
#include "text_io.h"

namespace {

constexpr int kCardCount = kSuitCount * kRankCount;
constexpr int kRangeError = 201;

// The card at a position of the card order, 0 (Makk VII) to 31 (Zold asz).
Card CardAt(int position) {
  // The quotient is the suit and the remainder the rank: 13 / 8 = 1 is Piros and 13 % 8 = 5 is
  // felso.
  return Card{static_cast<Suit>(position / kRankCount), static_cast<Rank>(position % kRankCount)};
}

bool IsPresent(const CardSet& set, int position) {
  return set.Present[position / kRankCount][position % kRankCount];
}

bool& FlagOf(CardSet& set, Card card) {
  return set.Present[static_cast<int>(card.suit)][static_cast<int>(card.rank)];
}

void SetAll(CardSet& set, bool present) {
  for (auto& suit : set.Present) suit.fill(present);
  set.Valid = true;
}

}  // namespace

const std::array<BoundedString<5>, kSuitCount> SuitNames = {"Makk", "Piros", "Tok", "Zold"};

const std::array<BoundedString<6>, kRankCount> RankNames = {"VII",   "VIII",  "IX",     "X",
                                                            "also",  "felso", "kiraly", "asz"};

void FillSet(CardSet& set) { SetAll(set, true); }

void ClearSet(CardSet& set) { SetAll(set, false); }

bool IsEmptySet(const CardSet& set) {
  for (int position = 0; position < kCardCount; ++position)
    if (IsPresent(set, position)) return false;
  return true;
}

void AddCard(CardSet& set, Card card) { FlagOf(set, card) = true; }

void RemoveCard(CardSet& set, Card card) {
  bool& flag = FlagOf(set, card);
  if (flag)
    flag = false;
  else
    set.Valid = false;
}

void DrawRandomCard(CardSet& set, Card& card) {
  // On an empty set the loop below would never end. Returning here also leaves the generator
  // untouched.
  if (IsEmptySet(set)) {
    set.Valid = false;
    return;
  }
  Card attempt;
  // A miss costs two numbers just as a hit does, so the fewer cards are left, the more numbers a
  // draw tends to use.
  do {
    // The suit's number is drawn first: the order fixes which cards a run deals.
    attempt.suit = SuitFromNumber(RandomBelow(kSuitCount));
    attempt.rank = RankFromNumber(RandomBelow(kRankCount));
  } while (!FlagOf(set, attempt));
  card = attempt;
}

void BestCard(CardSet& set, Card& card) {
  if (IsEmptySet(set)) {
    set.Valid = false;
    return;
  }
  // Position 0 needs no test: the set is not empty, so if every higher card is absent, this one is
  // present.
  int position = kCardCount - 1;
  while (position > 0 && !IsPresent(set, position)) --position;
  card = CardAt(position);
}

void WorstCard(CardSet& set, Card& card) {
  if (IsEmptySet(set)) {
    set.Valid = false;
    return;
  }
  int position = 0;
  while (position < kCardCount - 1 && !IsPresent(set, position)) ++position;
  card = CardAt(position);
}

void PrintSet(const CardSet& set) {
  for (int suit = 0; suit < kSuitCount; ++suit) {
    // Width 6 is one more than the longest name, which lines up the colons.
    Write(SuitNames[suit], 6);
    Write(":");
    for (int rank = 0; rank < kRankCount; ++rank) {
      if (!set.Present[suit][rank]) continue;
      Write(RankNames[rank]);
      Write(" ");
    }
    WriteLine();
  }
}

void PrintCard(Card card) {
  Write(SuitNames[static_cast<int>(card.suit)]);
  Write(RankNames[static_cast<int>(card.rank)]);
  WriteLine();
}

// A number outside the enumeration would index past the flags; stop instead.
Suit SuitFromNumber(int n) {
  if (n < 0 || n >= kSuitCount) RunError(kRangeError);
  return static_cast<Suit>(n);
}

Rank RankFromNumber(int n) {
  if (n < 0 || n >= kRankCount) RunError(kRangeError);
  return static_cast<Rank>(n);
}
