/*
 * Runs the whole deal against a scripted host and compares the screens it recorded, one for each
 * wait for a key. Every run restarts the generator from 0, so the cards of each turn are known in
 * advance. The tests look at text, colours, the final state and how many keys the waits use up;
 * the script must hold enough keys for all 33 waits.
 */
#include "dealing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepage.h"
#include "random.h"
#include "scripted_host.h"

namespace {

std::uint8_t AttributeAt(const ScreenBuffer& screen, int x, int y) {
  return CellAt(screen, x, y).attribute;
}

// Runs the whole deal from the generator's start with the given keys.
ScriptedHost& Deal(ScriptedHost& host) {
  // The seed is global and keeps its value from an earlier test, so it is reset before each deal.
  RandomSeed() = 0;
  AttachConsole(host);
  DealThePack();
  return host;
}

}  // namespace

TEST(Dealing, ShowsTheFirstTurnBelowTheStartingSets) {
  ScriptedHost host;
  // 32 turns and the closing line take one key each.
  host.Type(std::string(33, ' '));
  Deal(host);
  ASSERT_EQ(host.shown.size(), 33u) << "one wait per turn and one at the end";
  const ScreenBuffer& first = host.shown[0];
  // Rows are listed without the blank that PrintSet writes after the last rank.
  std::vector<std::string> lines = {
      "",
      "Asztal:",
      "  Makk:VII VIII IX X also felso kiraly asz",
      " Piros:VII VIII IX X also felso kiraly asz",
      "   Tok:VII VIII IX X also felso kiraly asz",
      "  Zold:VII VIII IX X also felso kiraly asz",
      "",
      "Kéz:"_cp,
      "  Makk:",
      " Piros:",
      "   Tok:",
      "  Zold:",
      "",
      "Kihúzott kártya: MakkVII"_cp,
      "",
      "Így az asztalon maradt:"_cp,
      "  Makk:VIII IX X also felso kiraly asz",
      " Piros:VII VIII IX X also felso kiraly asz",
      "   Tok:VII VIII IX X also felso kiraly asz",
      "  Zold:VII VIII IX X also felso kiraly asz",
      "",
      "Kéz:"_cp,
      "  Makk:VII",
      " Piros:",
      "   Tok:",
      "  Zold:",
      "Legjobb lapom: MakkVII",
      "Legrosszabb lapom: MakkVII",
      "",
      "",
  };
  // 13 lines before the first turn, 16 in it and the cursor's line: the screen
  // has scrolled up five rows.
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(ScreenRow(first, y), lines[y + 4]) << y;
  // Spelled out as bytes: the comparison above builds its expectation with _cp as well, so it
  // could not reveal a wrong conversion.
  EXPECT_EQ(ScreenRow(first, 3), "K\x82z:");
  EXPECT_EQ(ScreenRow(first, 9), "Kih\xA3zott k\xA0rtya: MakkVII");
  EXPECT_EQ(ScreenRow(first, 11), "\xD6gy az asztalon maradt:");
}

TEST(Dealing, ColoursHeadingsRedLabelsYellowAndEverythingElseWhite) {
  ScriptedHost host;
  host.Type(std::string(33, ' '));
  Deal(host);
  const ScreenBuffer& first = host.shown[0];
  // The first screen scrolled up five rows: row y shows line y + 5.
  EXPECT_EQ(AttributeAt(first, 1, 3), 0x04) << "Kéz: before the deal";
  // Column 3 is the first letter of Makk, after its two blanks of padding.
  EXPECT_EQ(AttributeAt(first, 3, 4), 0x0F) << "the hand";
  EXPECT_EQ(AttributeAt(first, 1, 9), 0x0F) << "the turn's first line is white like the set before it";
  EXPECT_EQ(AttributeAt(first, 1, 11), 0x04) << "Így az asztalon maradt:";
  EXPECT_EQ(AttributeAt(first, 3, 12), 0x0F) << "the table";
  EXPECT_EQ(AttributeAt(first, 1, 17), 0x04) << "Kéz:";
  EXPECT_EQ(AttributeAt(first, 3, 18), 0x0F) << "the hand";
  EXPECT_EQ(AttributeAt(first, 1, 22), 0x0E) << "Legjobb lapom:";
  // The label with its blank is 15 characters long, so column 15 is its last yellow cell and
  // column 16 begins the card.
  EXPECT_EQ(AttributeAt(first, 15, 22), 0x0E);
  EXPECT_EQ(AttributeAt(first, 16, 22), 0x0F) << "the best card";
  EXPECT_EQ(AttributeAt(first, 1, 23), 0x0E) << "Legrosszabb lapom:";
  // This label is 19 characters long, so the card begins in column 20.
  EXPECT_EQ(AttributeAt(first, 20, 23), 0x0F) << "the worst card";
  EXPECT_EQ(ScreenRow(first, 22), "Legjobb lapom: MakkVII");
  EXPECT_EQ(ScreenRow(first, 23), "Legrosszabb lapom: MakkVII");

  const ScreenBuffer& second = host.shown[1];
  // A turn writes 16 lines and so scrolls the full screen by 16 rows, which puts each turn's drawn
  // card on row 9 again.
  EXPECT_EQ(ScreenRow(second, 9), "Kihúzott kártya: ZoldVIII"_cp);
}

TEST(Dealing, TheLastTurnEmptiesTheTableAndTheClosingLineFollows) {
  ScriptedHost host;
  host.Type(std::string(33, ' '));
  Deal(host);
  // Screens are counted from 0, so 31 is the wait that ends turn 32.
  const ScreenBuffer& last_turn = host.shown[31];
  std::vector<std::string> tail = {
      "Így az asztalon maradt:"_cp,
      "  Makk:",
      " Piros:",
      "   Tok:",
      "  Zold:",
      "",
      "Kéz:"_cp,
      "  Makk:VII VIII IX X also felso kiraly asz",
      " Piros:VII VIII IX X also felso kiraly asz",
      "   Tok:VII VIII IX X also felso kiraly asz",
      "  Zold:VII VIII IX X also felso kiraly asz",
      "Legjobb lapom: Zoldasz",
      "Legrosszabb lapom: MakkVII",
      "",
  };
  // The tail starts on row 11, just below the drawn card and a blank line, and its 14 entries
  // reach row 24.
  for (std::size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(ScreenRow(last_turn, static_cast<int>(11 + i)), tail[i]) << i;
  EXPECT_EQ(ScreenRow(last_turn, 25), "");

  const ScreenBuffer& closing = host.shown[32];
  // The closing line is written on row 25, and ending it scrolls the screen once, which moves it
  // to row 24.
  EXPECT_EQ(ScreenRow(closing, 24), "Nyomj egy billenty\xFBt az \xA3jrakever\x82shez!");
  EXPECT_EQ(AttributeAt(closing, 1, 24), 0x0F);
  EXPECT_EQ(ScreenRow(closing, 23), "");
  EXPECT_TRUE(IsEmptySet(Table));
  EXPECT_EQ(host.KeysLeft(), 0u);
}

TEST(Dealing, AnExtendedKeyEndsTwoWaits) {
  {
    ScriptedHost host;
    // The extended key serves two waits, so 5 + 2 + 26 makes 33.
    host.Type(std::string(5, 'x')).Extended(scan::kUp).Type(std::string(26, 'x'));
    Deal(host);
    EXPECT_EQ(host.shown.size(), 33u);
    EXPECT_EQ(host.KeysLeft(), 0u) << "32 keys for 33 waits";
  }
  {
    ScriptedHost host;
    // 31 keys serve the first 31 turns; the extended key then ends turn 32 and the closing wait.
    host.Type(std::string(31, 'x')).Extended(scan::kF1);
    Deal(host);
    EXPECT_EQ(host.shown.size(), 33u) << "pressed in the last turn it ends the final wait too";
    EXPECT_EQ(host.KeysLeft(), 0u);
  }
}
