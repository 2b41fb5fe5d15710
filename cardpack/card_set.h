// Cards of the 32-card Hungarian pack and sets of them kept as one presence
// flag per card, with the set operations and their printing.
#pragma once

#include <array>
#include <cstdint>

#include "bounded_string.h"

/// The four suits, from the lowest to the highest.
enum class Suit : std::uint8_t { Makk, Piros, Tok, Zold };

/// The eight ranks, from the lowest to the highest.
enum class Rank : std::uint8_t { VII, VIII, IX, X, Also, Felso, Kiraly, Asz };

/// How many suits and ranks there are.
constexpr int kSuitCount = 4;
constexpr int kRankCount = 8;

/// The name of each suit, by ordinal.
extern const std::array<BoundedString<5>, kSuitCount> SuitNames;

/// The name of each rank, by ordinal.
extern const std::array<BoundedString<6>, kRankCount> RankNames;

/// One card: its suit, then its rank.
struct Card {
  Suit suit;  ///< decides the order first
  Rank rank;  ///< decides it within one suit
};
static_assert(sizeof(Card) == 2);

/// A set of cards: a one-byte flag per card, by suit then rank, and whether
/// every operation on it since the last fill or clear could do its work.
struct CardSet {
  std::array<std::array<bool, kRankCount>, kSuitCount> Present;  ///< Present[suit][rank]
  bool Valid;  ///< false once an operation could not do its work
};
static_assert(sizeof(CardSet) == 33);

/// Puts all 32 cards into the set and makes it valid.
void FillSet(CardSet& set);

/// Takes every card out of the set and makes it valid.
void ClearSet(CardSet& set);

/// True when the set holds no card, whatever its Valid says.
bool IsEmptySet(const CardSet& set);

/// Puts the card into the set; a card already there stays there.
void AddCard(CardSet& set, Card card);

/// Takes the card out of the set; an absent card makes the set invalid instead.
void RemoveCard(CardSet& set, Card card);

/// Gives a randomly chosen card of the set without taking it out; an empty set
/// is made invalid and the card left as it was.
void DrawRandomCard(CardSet& set, Card& card);

/// Gives the highest card of the set; an empty set is made invalid and the card
/// left as it was.
void BestCard(CardSet& set, Card& card);

/// Gives the lowest card of the set; an empty set is made invalid and the card
/// left as it was.
void WorstCard(CardSet& set, Card& card);

/// Writes four lines, one per suit: the padded suit name, a colon and the
/// present ranks, each followed by a blank.
void PrintSet(const CardSet& set);

/// Writes the suit's and the rank's names together and ends the line.
void PrintCard(Card card);

/// The suit whose ordinal is n, 0 to 3; any other n stops the program with the
/// range error.
Suit SuitFromNumber(int n);

/// The rank whose ordinal is n, 0 to 7; any other n stops the program with the
/// range error.
Rank RankFromNumber(int n);
