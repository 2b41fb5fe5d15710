/*
 * Reports a step of the deal twice over: as the full state of the program's globals, and as a
 * Hungarian and an English sentence with a few facts. Both sides read Table, Hand and Current
 * directly, so they show the cards as they stand at the moment of the call. The telling also
 * compares the table with a copy kept from its previous call, so its calls have to follow the
 * steps in order, without gaps.
 */
#include "cardpack_steps.h"

#include <string>

#include "card_set.h"
#include "codepage.h"
#include "dealing.h"

namespace {

void DescribeSet(ValueWriter& out, const CardSet& set) {
  out.BeginRecord("CardSet");
  out.Name("Present").BeginArray(0);
  for (const auto& suit : set.Present) {
    out.BeginArray(0);
    for (bool present : suit) out.Boolean(present);
    out.EndArray();
  }
  out.EndArray();
  out.Name("Valid").Boolean(set.Valid);
  out.EndRecord();
}

template <std::size_t N, std::size_t Count>
void DescribeNames(ValueWriter& out, const std::array<BoundedString<N>, Count>& names) {
  out.BeginArray(0);
  for (const auto& name : names) out.Text(name.str());
  out.EndArray();
}

template <std::size_t N, std::size_t Count>
void ListNames(ValueWriter& out, const std::array<BoundedString<N>, Count>& names) {
  out.BeginList();
  for (const auto& name : names) out.Text(name.str());
  out.EndList();
}

// The name arrays hold code page 852 bytes, so both parts are converted and the result is UTF-8.
// Suit 3 with rank 7 gives "Zold asz".
std::string CardName(Card card) {
  return GlyphsUtf8(SuitNames[static_cast<int>(card.suit)].str()) + " " +
         GlyphsUtf8(RankNames[static_cast<int>(card.rank)].str());
}

// Counts the flags that are set and ignores Valid, so an invalid set still has a count.
int Cards(const CardSet& set) {
  int cards = 0;
  for (const auto& suit : set.Present)
    for (bool present : suit) cards += present ? 1 : 0;
  return cards;
}

// The table as the last step showed it, to tell a card that could not be taken.
CardSet shown_table{};

// An operation that matches no branch, such as SetUpConsole, adds no sentence.
void Say(const StepCall& call, StepTelling& telling) {
  std::string head = call.Label() + ": ";
  std::string card = CardName(Current);
  std::string table = std::to_string(Cards(Table)), hand = std::to_string(Cards(Hand));
  if (call.Is("FillSet")) {
    telling.Say({head, "mind a 32 lap az asztalon (Table), Valid = igaz."},
                {head, "all 32 cards lie on the table (Table), Valid = true."});
  } else if (call.Is("ClearSet")) {
    telling.Say({head, "a kéz (Hand) üres, Valid = igaz."}, {head, "the hand (Hand) is empty, Valid = true."});
  } else if (call.Is("DrawRandomCard")) {
    telling.Say({head, "a véletlen húzás lapja: ", card, " (Current); a lap még az asztalon van."},
                {head, "the random draw gives ", card, " (Current); the card is still on the table."});
  } else if (call.Is("RemoveCard")) {
    // RemoveCard marks a missing card only by clearing Valid, and Valid stays false until the next
    // fill or clear. A false flag alone therefore does not show that this removal failed; the
    // change from valid to invalid does, which is why the previous table is consulted.
    if (Table.Valid || !shown_table.Valid)
      telling.Say(
          {head, "a ", card, " lekerül az asztalról; ott ", table, " lap maradt."},
          {head, card, " leaves the table; ", table, (table == "1" ? " card is" : " cards are"), " left there."});
    else
      telling.Say({head, "a ", card, " nincs az asztalon: Valid = hamis."},
                  {head, card, " is not on the table: Valid = false."});
  } else if (call.Is("AddCard")) {
    telling.Say({head, "a ", card, " a kézbe kerül; a kézben ", hand, " lap van."},
                {head, card, " goes into the hand; the hand holds ", hand, (hand == "1" ? " card." : " cards.")});
  } else if (call.Is("BestCard")) {
    telling.Say({head, "a kéz legjobb lapja (a 31. helytől lefelé az első meglévő): ", card, " (Current)."},
                {head, "the hand's best card (the first held, from place 31 down): ", card, " (Current)."});
  } else if (call.Is("WorstCard")) {
    telling.Say({head, "a kéz legrosszabb lapja (a 0. helytől fölfelé az első meglévő): ", card, " (Current)."},
                {head, "the hand's worst card (the first held, from place 0 up): ", card, " (Current)."});
  }
}

}  // namespace

void DescribeCardpack(ValueWriter& globals, ValueWriter&) {
  DescribeSet(globals.Name("Table"), Table);
  DescribeSet(globals.Name("Hand"), Hand);
  globals.Name("Current").BeginRecord("Card");
  globals.Name("Suit").Number(static_cast<int>(Current.suit));
  globals.Name("Rank").Number(static_cast<int>(Current.rank));
  globals.EndRecord();
  DescribeNames(globals.Name("SuitNames"), SuitNames);
  DescribeNames(globals.Name("RankNames"), RankNames);
}

void TellCardpack(const StepCall& call, StepTelling& telling) {
  Say(call, telling);
  ValueWriter& facts = telling.Facts();
  // The lists are given once, in ordinal order, so that the suit and rank numbers in later facts
  // can index them.
  if (call.Is("SetUpConsole")) {
    facts.Name("Names").BeginMap();
    ListNames(facts.Name("Suits"), SuitNames);
    ListNames(facts.Name("Ranks"), RankNames);
    facts.EndMap();
  } else if (call.ArgumentText(1) == "Current") {
    // Holds for the five operations of a turn that take Current second: draw, remove, add, best
    // and worst.
    facts.Name("Current").BeginMap();
    facts.Name("suit").Number(static_cast<int>(Current.suit));
    facts.Name("rank").Number(static_cast<int>(Current.rank));
    // CardName has already converted the text, so it goes out as UTF-8, unlike the name lists,
    // which pass their stored bytes to Text.
    facts.Name("name").Utf8Text(CardName(Current));
    // Places run from 0 to 31, suit first: Piros Felso is 1 * 8 + 5 = 13.
    facts.Name("place").Number(static_cast<int>(Current.suit) * kRankCount + static_cast<int>(Current.rank));
    facts.EndMap();
  }
  // Must come after Say, which still needs the previous table, and must run on silent steps too,
  // or the next removal would be compared with an outdated Valid.
  shown_table = Table;
}
