/*
 * Checks the set operations, their printing and the number conversions on small sets, and the
 * random draw through a complete deal. The deal tests restart the generator from 0, so the order
 * of the cards and the count of numbers used are exact expectations. Printing is checked on the
 * emulated screen, which needs a console attached first. Failure cases look at both halves of the
 * contract: Valid goes down, and the flags or the caller's card stay as they were.
 */
#include "card_set.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "random.h"
#include "scripted_host.h"

namespace {

std::string NameOf(Card card) {
  return SuitNames[static_cast<int>(card.suit)].str() + " " + RankNames[static_cast<int>(card.rank)].str();
}

CardSet SetOf(std::initializer_list<Card> cards) {
  CardSet set;
  // A local CardSet starts with undefined flags and Valid, so it is cleared before the first card
  // goes in.
  ClearSet(set);
  for (Card card : cards) AddCard(set, card);
  return set;
}

bool SameFlags(const CardSet& a, const CardSet& b) { return a.Present == b.Present; }

// How many numbers the generator has handed out since it started from 0.
int NumbersDrawnSinceStart() {
  // Replays the generator's recurrence from 0 until it meets the current state; the steps taken
  // are the numbers handed out. This holds only if the seed was 0 at the start and nothing else
  // has set it since.
  std::uint32_t seed = 0;
  for (int count = 0; count <= 100000; ++count) {
    if (seed == RandomSeed()) return count;
    // Unsigned 32-bit arithmetic wraps, which gives the recurrence modulo 2^32: 0 leads to 1, and
    // 1 to 134775814.
    seed = seed * 134775813u + 1u;
  }
  // The state was not reached within 100000 steps, so a test comparing with a real count fails
  // instead of looping on.
  return -1;
}

// Draws and removes cards until the table is empty, the way the program deals.
std::vector<Card> DealFromStart() {
  RandomSeed() = 0;
  CardSet table;
  FillSet(table);
  std::vector<Card> drawn;
  while (!IsEmptySet(table)) {
    Card card{};
    DrawRandomCard(table, card);
    // The draw leaves the card on the table, so without this removal the loop would never end.
    RemoveCard(table, card);
    drawn.push_back(card);
  }
  // Valid still being true shows that every removed card was really present and no draw met an
  // empty table.
  EXPECT_TRUE(table.Valid);
  return drawn;
}

// The screen after PrintSet on a screen filled with '#', so that trailing
// blanks show.
std::vector<std::string> PrintedRows(const CardSet& set) {
  ScriptedHost host;
  AttachConsole(host);
  for (ScreenCell& cell : ScreenMemory()) cell.character = '#';
  PrintSet(set);
  // Four ended lines leave the cursor at the start of the fifth row.
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(CursorColumn(), 1);
  std::vector<std::string> rows;
  for (int y = 1; y <= 4; ++y) {
    std::string row = ScreenRow(y);
    // Cuts at the first untouched cell, so the row keeps the blanks PrintSet wrote and nothing
    // after them.
    rows.push_back(row.substr(0, row.find('#')));
  }
  return rows;
}

}  // namespace

TEST(CardSet, TheDealFromTheGeneratorsStartIsFixedAndTakes198Numbers) {
  std::vector<Card> deal = DealFromStart();
  // 32 of the 99 attempts hit a card still on the table; the other 67 met one already dealt.
  EXPECT_EQ(NumbersDrawnSinceStart(), 198) << "99 attempts of two numbers each";
  ASSERT_EQ(deal.size(), 32u);
  EXPECT_EQ(NameOf(deal[0]), "Makk VII");
  EXPECT_EQ(NameOf(deal[1]), "Zold VIII");
  EXPECT_EQ(NameOf(deal[2]), "Piros felso");
  std::set<std::string> distinct;
  for (Card card : deal) distinct.insert(NameOf(card));
  EXPECT_EQ(distinct.size(), 32u) << "every card is dealt once";

  // The second deal resets the seed itself, so it must repeat the first card for card.
  std::vector<Card> again = DealFromStart();
  for (std::size_t i = 0; i < deal.size(); ++i) EXPECT_EQ(NameOf(again[i]), NameOf(deal[i])) << i;
}

TEST(CardSet, DrawRandomCardLeavesTheCardInTheSet) {
  RandomSeed() = 0;
  CardSet set = SetOf({{Suit::Tok, Rank::X}});
  Card card{};
  DrawRandomCard(set, card);
  EXPECT_EQ(NameOf(card), "Tok X");
  // Tok is suit 2 and X is rank 3.
  EXPECT_TRUE(set.Present[2][3]);
  EXPECT_TRUE(set.Valid);
}

TEST(CardSet, OperationsOnAnEmptySetInvalidateItAndLeaveTheCard) {
  using Operation = void (*)(CardSet&, Card&);
  for (Operation operation : {Operation{DrawRandomCard}, Operation{BestCard}, Operation{WorstCard}}) {
    RandomSeed() = 77;
    CardSet set;
    ClearSet(set);
    // A card unlike the zero-initialised Makk VII, so that an operation writing a default card
    // would be noticed.
    Card card{Suit::Piros, Rank::Kiraly};
    operation(set, card);
    EXPECT_FALSE(set.Valid);
    EXPECT_TRUE(IsEmptySet(set));
    EXPECT_EQ(NameOf(card), "Piros kiraly");
    EXPECT_EQ(RandomSeed(), 77u) << "no number is drawn";
  }
}

TEST(CardSet, BestAndWorstCardFollowSuitThenRank) {
  // The fourth row shows that suit outweighs rank: Makk asz is position 7 and Piros VII position
  // 8, so the lowest rank of the next suit still wins.
  struct Case {
    std::initializer_list<Card> cards;
    const char* best;
    const char* worst;
  } cases[] = {
      {{{Suit::Makk, Rank::VII}}, "Makk VII", "Makk VII"},
      {{{Suit::Zold, Rank::Asz}}, "Zold asz", "Zold asz"},
      {{{Suit::Piros, Rank::IX}, {Suit::Tok, Rank::Also}}, "Tok also", "Piros IX"},
      {{{Suit::Makk, Rank::Asz}, {Suit::Piros, Rank::VII}}, "Piros VII", "Makk asz"},
      {{{Suit::Tok, Rank::Felso}, {Suit::Tok, Rank::Kiraly}, {Suit::Tok, Rank::VIII}}, "Tok kiraly", "Tok VIII"},
      {{{Suit::Makk, Rank::VII}, {Suit::Zold, Rank::Asz}}, "Zold asz", "Makk VII"},
  };
  for (const Case& c : cases) {
    CardSet set = SetOf(c.cards);
    Card best{}, worst{};
    BestCard(set, best);
    WorstCard(set, worst);
    EXPECT_EQ(NameOf(best), c.best);
    EXPECT_EQ(NameOf(worst), c.worst);
    EXPECT_TRUE(set.Valid);
    // The expected set is built afresh from the same cards, so a flag changed by either search
    // would show.
    EXPECT_TRUE(SameFlags(set, SetOf(c.cards))) << "the set is not changed";
  }
  CardSet full;
  FillSet(full);
  Card best{}, worst{};
  BestCard(full, best);
  WorstCard(full, worst);
  EXPECT_EQ(NameOf(best), "Zold asz");
  EXPECT_EQ(NameOf(worst), "Makk VII");
}

TEST(CardSet, AddAndRemoveChangeOneFlagAndOnlyAFailedRemoveTouchesValid) {
  CardSet set = SetOf({{Suit::Piros, Rank::X}});
  CardSet before = set;
  AddCard(set, {Suit::Piros, Rank::X});
  EXPECT_TRUE(SameFlags(set, before)) << "adding a present card changes nothing";
  EXPECT_TRUE(set.Valid);

  RemoveCard(set, {Suit::Zold, Rank::X});
  EXPECT_TRUE(SameFlags(set, before)) << "removing an absent card leaves the flags";
  EXPECT_FALSE(set.Valid);

  // Flags go on changing while Valid is down; the failed removal above does not block later
  // operations.
  AddCard(set, {Suit::Tok, Rank::VII});
  RemoveCard(set, {Suit::Piros, Rank::X});
  EXPECT_TRUE(SameFlags(set, SetOf({{Suit::Tok, Rank::VII}})));
  EXPECT_FALSE(set.Valid) << "successful operations do not make the set valid again";

  RemoveCard(set, {Suit::Tok, Rank::VII});
  EXPECT_TRUE(IsEmptySet(set)) << "emptiness ignores Valid";
  FillSet(set);
  EXPECT_TRUE(set.Valid);
  // Lowered by hand, because FillSet has just raised it and ClearSet must be seen to raise it by
  // itself.
  set.Valid = false;
  ClearSet(set);
  EXPECT_TRUE(set.Valid);
  EXPECT_TRUE(IsEmptySet(set));
}

TEST(CardSet, TheFlagOfACardIsItsPositionInTheCardOrder) {
  CardSet set = SetOf({{Suit::Tok, Rank::Felso}});
  const bool* flags = &set.Present[0][0];
  // Tok is suit 2 and felso rank 5, so 2 * 8 + 5 = 21 is the one position expected to be set.
  for (int position = 0; position < 32; ++position) EXPECT_EQ(flags[position], position == 2 * 8 + 5) << position;
}

TEST(CardSet, PrintSetWritesPaddedSuitNamesAndEachRankWithABlank) {
  CardSet empty;
  ClearSet(empty);
  EXPECT_EQ(PrintedRows(empty), (std::vector<std::string>{"  Makk:", " Piros:", "   Tok:", "  Zold:"}));

  CardSet full;
  FillSet(full);
  // The blank at the end belongs to the expectation, since every rank is followed by one.
  std::string ranks = ":VII VIII IX X also felso kiraly asz ";
  EXPECT_EQ(PrintedRows(full),
            (std::vector<std::string>{"  Makk" + ranks, " Piros" + ranks, "   Tok" + ranks, "  Zold" + ranks}));

  // Makk's cards are added asz first but print as VIII, asz: the output follows the rank order,
  // not the order of adding.
  CardSet some = SetOf({{Suit::Makk, Rank::Asz}, {Suit::Makk, Rank::VIII}, {Suit::Zold, Rank::Also}});
  EXPECT_EQ(PrintedRows(some), (std::vector<std::string>{"  Makk:VIII asz ", " Piros:", "   Tok:", "  Zold:also "}));
}

TEST(CardSet, PrintCardJoinsSuitAndRankAndEndsTheLine) {
  ScriptedHost host;
  AttachConsole(host);
  PrintCard({Suit::Makk, Rank::Asz});
  PrintCard({Suit::Piros, Rank::Kiraly});
  EXPECT_EQ(ScreenRow(1), "Makkasz");
  EXPECT_EQ(ScreenRow(2), "Piroskiraly");
  EXPECT_EQ(CursorRow(), 3);
}

TEST(CardSet, NumbersTurnIntoTheSuitsAndRanksOfTheirOrdinals) {
  for (int n = 0; n < 4; ++n) EXPECT_EQ(static_cast<int>(SuitFromNumber(n)), n);
  for (int n = 0; n < 8; ++n) EXPECT_EQ(static_cast<int>(RankFromNumber(n)), n);
  // The loops above would also accept reordered enumerators; these two lines tie numbers to
  // particular names.
  EXPECT_EQ(SuitFromNumber(3), Suit::Zold);
  EXPECT_EQ(RankFromNumber(4), Rank::Also);
}

TEST(CardSetDeathTest, NumbersOutsideTheEnumerationsStopWithTheRangeError) {
  ScriptedHost host;
  AttachConsole(host);
  // EXPECT_EXIT runs the call in a child process, so ending the program there does not end the
  // tests. The numbers 4 and 8 are the first above each range, and -1 the first below.
  EXPECT_EXIT(SuitFromNumber(4), testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT(RankFromNumber(-1), testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT(RankFromNumber(8), testing::ExitedWithCode(201), "Runtime error 201");
}
