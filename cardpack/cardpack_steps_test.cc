// The steps of cardpack's recorded deal: every card is on the table or in the
// hand, never both; a drawn card moves from one to the other; the best and
// worst card are the hand's highest and lowest; the deal is the generator's.
#include "cardpack_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recorded_run.h"

namespace {

// The positions (suit * 8 + rank) of the cards present in a set.
std::vector<std::int64_t> Cards(const JsonValue& set) {
  std::vector<std::int64_t> cards;
  for (std::int64_t suit = 0; suit < 4; ++suit)
    for (std::int64_t rank = 0; rank < 8; ++rank)
      if (set.Field("Present").At(suit).At(rank).boolean) cards.push_back(suit * 8 + rank);
  return cards;
}

std::int64_t Position(const JsonValue& card) { return card.Field("Suit").number * 8 + card.Field("Rank").number; }

RecordedRun WholeDeal() {
  return RunRecordedScript(RECORDING_PROGRAM, "cardpack", "whole_deal.keys");
}

}  // namespace

TEST(CardpackSteps, EachDrawnCardMovesFromTheTableIntoTheHand) {
  RecordedRun run = WholeDeal();
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.steps[0]["globals"].Names(),
            (std::vector<std::string>{"Table", "Hand", "Current", "SuitNames", "RankNames"}));
  std::vector<std::int64_t> drawn;
  bool dealt = false, in_hand_soon = false;
  for (std::size_t k = 1; k < run.steps.size(); ++k) {
    const JsonValue& globals = run.steps[k]["globals"];
    const JsonValue& before = run.steps[k - 1]["globals"];
    const std::string& label = run.labels[k];
    std::vector<std::int64_t> table = Cards(globals["Table"]), hand = Cards(globals["Hand"]);
    if (label == "ClearSet(Hand)") dealt = true;
    // Between its removal from the table and its adding to the hand the drawn
    // card is only in Current.
    if (label == "RemoveCard(Table, Current)") in_hand_soon = true;
    if (label == "AddCard(Hand, Current)") in_hand_soon = false;
    if (dealt) {
      EXPECT_EQ(table.size() + hand.size() + (in_hand_soon ? 1 : 0), 32u) << label << " step " << k;
      for (std::int64_t card : hand) EXPECT_EQ(std::count(table.begin(), table.end(), card), 0) << card;
    }
    EXPECT_TRUE(globals["Table"].Field("Valid").boolean) << label;
    std::int64_t current = Position(globals["Current"]);
    if (label == "DrawRandomCard(Table, Current)") {
      drawn.push_back(current);
      EXPECT_EQ(std::count(table.begin(), table.end(), current), 1) << "drawn from the table";
    }
    if (label == "RemoveCard(Table, Current)") {
      EXPECT_EQ(Cards(before["Table"]).size(), table.size() + 1);
      EXPECT_EQ(std::count(table.begin(), table.end(), current), 0);
    }
    if (label == "AddCard(Hand, Current)") {
      EXPECT_EQ(hand.size(), Cards(before["Hand"]).size() + 1);
      EXPECT_EQ(std::count(hand.begin(), hand.end(), current), 1);
    }
    if (label == "BestCard(Hand, Current)") {
      EXPECT_EQ(current, hand.back());
    }
    if (label == "WorstCard(Hand, Current)") {
      EXPECT_EQ(current, hand.front());
    }
  }
  ASSERT_EQ(drawn.size(), 32u);
  // Makk VII, Zold VIII and Piros felso come first from the generator's start.
  EXPECT_EQ(std::vector<std::int64_t>(drawn.begin(), drawn.begin() + 3), (std::vector<std::int64_t>{0, 3 * 8 + 1, 8 + 5}));
  EXPECT_TRUE(Cards(run.steps.back()["globals"]["Table"]).empty());
  EXPECT_EQ(Cards(run.steps.back()["globals"]["Hand"]).size(), 32u);
}

TEST(CardpackSteps, TheSetsStartFullAndEmptyAndTheNamesLayThemOut) {
  RecordedRun run = WholeDeal();
  std::size_t fill = 0;
  while (fill < run.labels.size() && run.labels[fill] != "FillSet(Table)") ++fill;
  ASSERT_LT(fill + 1, run.steps.size());
  EXPECT_EQ(Cards(run.steps[fill]["globals"]["Table"]).size(), 32u);
  EXPECT_EQ(run.labels[fill + 1], "ClearSet(Hand)");
  EXPECT_TRUE(Cards(run.steps[fill + 1]["globals"]["Hand"]).empty());
  const JsonValue& globals = run.steps[0]["globals"];
  EXPECT_EQ(globals["SuitNames"].At(3).text, "Zold");
  EXPECT_EQ(globals["RankNames"].At(7).text, "asz");
  EXPECT_EQ(globals["RankNames"]["items"].items.size(), 8u);
}

TEST(CardpackSteps, TheCurrentCardIsToldByItsNamesFromTheFirstStepsLists) {
  RecordedRun run = WholeDeal();
  ASSERT_FALSE(run.steps.empty());
  const JsonValue& names = run.steps[0]["facts"]["Names"];
  ASSERT_EQ(names["Suits"].items.size(), 4u);
  ASSERT_EQ(names["Ranks"].items.size(), 8u);
  for (std::int64_t k = 0; k < 8; ++k)
    EXPECT_EQ(names["Ranks"].items[static_cast<std::size_t>(k)].text, run.steps[0]["globals"]["RankNames"].At(k).text);
  std::size_t told = 0;
  for (const JsonValue& step : run.steps) {
    if (!step.Has("facts") || !step["facts"].Has("Current")) continue;
    const JsonValue& current = step["facts"]["Current"];
    const JsonValue& card = step["globals"]["Current"];
    EXPECT_EQ(current["suit"].number, card.Field("Suit").number);
    EXPECT_EQ(current["rank"].number, card.Field("Rank").number);
    EXPECT_EQ(current["place"].number, 8 * current["suit"].number + current["rank"].number);
    std::string name = names["Suits"].items[static_cast<std::size_t>(current["suit"].number)].text + " " +
                       names["Ranks"].items[static_cast<std::size_t>(current["rank"].number)].text;
    EXPECT_EQ(current["name"].text, name);
    EXPECT_NE(step["say"]["hu"].text.find(name), std::string::npos) << step["say"]["hu"].text;
    ++told;
  }
  // Five steps of each of the 32 turns name the card.
  EXPECT_EQ(told, 32u * 5u);
}
