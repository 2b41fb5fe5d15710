/*
 * Compares the demonstration's screens with screens painted independently from rectangles and
 * texts, then checks the state it leaves and how it consumes keys. ExpectedScreen paints in call
 * order, later calls covering earlier ones, just as the windows overlap. RunOn starts the window
 * unit and plays the demonstration on a host already loaded with keys, and the host keeps the
 * screen seen at each wait for Differences to compare.
 */
#include "demo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "codepage.h"
#include "scripted_host.h"

namespace {

// Builds an expected screen from the rectangles and texts a viewer would
// describe.
struct ExpectedScreen {
  ExpectedScreen() { screen.fill({' ', 0x07}); }

  ScreenCell& At(int x, int y) { return CellAt(screen, x, y); }

  ExpectedScreen& Blank(int left, int top, int right, int bottom, std::uint8_t attribute) {
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) At(x, y) = {' ', attribute};
    return *this;
  }

  ExpectedScreen& Text(int x, int y, std::string_view utf8, std::uint8_t attribute) {
    // Converted first, so that an accented letter is one byte and fills one cell; stepping through
    // the UTF-8 bytes would shift the rest of the text.
    for (char byte : Cp852(utf8)) At(x++, y) = {static_cast<std::uint8_t>(byte), attribute};
    return *this;
  }

  // A frame in the foreground colour, a blank interior in the background colour
  // and the title from the given column, its letters in the background colour.
  ExpectedScreen& Window(int left, int top, int right, int bottom, std::uint8_t background,
                         std::uint8_t foreground, std::string_view title, int title_column) {
    // The background sits in the high four bits. For Red, background 4 and foreground 15, the
    // frame is 0xF0, the interior 0x40 and the title 0xF4.
    Blank(left, top, right, bottom, static_cast<std::uint8_t>(foreground * 16));
    Blank(left + 1, top + 1, right - 1, bottom - 1, static_cast<std::uint8_t>(background * 16));
    return Text(title_column, top, title, static_cast<std::uint8_t>(foreground * 16 + background));
  }

  ExpectedScreen& Credit() {
    Window(1, 1, 80, 25, 0, 7, "A programot írta: Dorvas Kelem", 26);
    Text(2, 2, "Ablakkezelés megvalósítása", 0x07);
    Text(2, 4, "Ezt az ablakot a Letrehoz eljárás létrehozta,", 0x07);
    Text(2, 5, "és a Kirajzol eljárás megjelenítette.", 0x07);
    Text(2, 6, "Ezeket a sorokat a BeleIr eljárás írja ki.", 0x07);
    return Text(2, 8, "Nyomj egy gombot a folytatáshoz!", 0x07);
  }
  ExpectedScreen& Red() { return Window(3, 3, 78, 9, 4, 15, "Fontos ablak", 35); }
  // Clearing the interior blanks it in the current attribute, white on red.
  ExpectedScreen& RedCleared() { return Red().Blank(4, 4, 77, 8, 0x4F); }
  ExpectedScreen& Blue() { return Window(5, 11, 60, 19, 1, 14, "Kékes ablak", 28); }
  ExpectedScreen& Green() { return Window(8, 13, 70, 23, 2, 5, "Zöld a fü", 35); }
  // Rows count from 1 inside the frame: row 1 of Red is screen row 4, just below the top frame at
  // 3.
  ExpectedScreen& RedText(int row, std::string_view utf8) { return Text(4, 3 + row, utf8, 0x4F); }
  ExpectedScreen& GreenText(int row, std::string_view utf8) { return Text(9, 13 + row, utf8, 0x25); }

  ScreenBuffer screen;
};

// The cells that differ, at most a dozen, as "column,row: expected 'c'/attr, got ...".
std::string Differences(const ScreenBuffer& expected, const ScreenBuffer& actual) {
  std::string report;
  int shown = 0;
  // An empty report means equal screens, which is why callers compare the result with "".
  for (std::size_t i = 0; i < expected.size() && shown < 12; ++i) {
    const ScreenCell &e = expected[i], &a = actual[i];
    if (e == a) continue;
    ++shown;
    char line[96];
    // Turns the index into column and row counted from 1 on 80-column rows: index 81 is column 2,
    // row 2.
    std::snprintf(line, sizeof line, "%zu,%zu: expected %02X/%02X, got %02X/%02X\n", i % 80 + 1, i / 80 + 1,
                  e.character, e.attribute, a.character, a.attribute);
    report += line;
  }
  return report;
}

// Runs the whole program on the keys: the window unit's start-up, then the demonstration.
void RunOn(ScriptedHost& host) {
  // The console must be attached before the window unit starts, so that its first output already
  // reaches this host.
  AttachConsole(host);
  StartWindowUnit(kDemoCreditTitle, kDemoCreditForeground);
  RunWindowDemo();
}

}  // namespace

TEST(WindowDemo, ShowsItsFiveScreensCellByCell) {
  ExpectedScreen first;
  first.Credit();

  ExpectedScreen second;
  // Green is painted after Blue and covers it where they overlap, in columns 8 to 60 of rows 13 to
  // 19.
  second.Credit().Red().Blue().Green().RedText(1, "Húha! Azok az ablakok egymást fedik! Nyomj egy gombot!");

  ExpectedScreen third;
  third.Credit().RedCleared().Green().Blue()
      .RedText(1, "A Torol eljárás kitörölte ennek az ablaknak az elözö tartalmát, és")
      .RedText(2, "elöjött a kék ablak! Nyomj egy gombot!");

  ExpectedScreen fourth;
  // Taking Blue off leaves its rectangle blank in 0x0E, yellow on black, and Green is whole again
  // on top of it.
  fourth.Credit().RedCleared().Blank(5, 11, 60, 19, 0x0E).Green()
      .RedText(1, "A Levesz eljárás levette a kék ablakot! Az Aktiv függvény most lekérdezi,")
      .RedText(2, "hogy aktív-e ez az ablak?")
      .RedText(3, "IGEN, aktív! Nyomj egy gombot!");

  ExpectedScreen fifth;
  fifth.Credit().RedCleared().Blank(5, 11, 60, 19, 0x0E).Green()
      .GreenText(1, "\"általában a gyakorlatban konkrét feladatok megoldására nem")
      .GreenText(2, "használható, de egyébként nagyon hasznos tétel.\" (Vd. K.)")
      .RedText(1, "Most, hogy már van új szöveg a lenti ablakban, az ottani kurzor")
      .RedText(2, "koordináták (KurzorX és KurzorY függvényekkel):")
      .RedText(3, "X:    1")
      .RedText(4, "Y:    3 Nyomj egy gombot a kilépéshez!");

  ScriptedHost host;
  host.Type("abcde");
  RunOn(host);

  const ExpectedScreen* expected[] = {&first, &second, &third, &fourth, &fifth};
  // Stops the test here on a wrong count, as the loop below indexes shown up to 4.
  ASSERT_EQ(host.shown.size(), 5u);
  for (std::size_t wait = 0; wait < 5; ++wait) {
    std::string differences = Differences(expected[wait]->screen, host.shown[wait]);
    EXPECT_EQ(differences, "") << "screen at wait " << wait + 1;
  }
  // An ExpectedScreen with nothing painted is all blanks in 0x07, what the closing clear must
  // leave.
  EXPECT_EQ(Differences(ExpectedScreen().screen, ScreenMemory()), "") << "the final screen";
  EXPECT_EQ(host.KeysLeft(), 0u);
}

TEST(WindowDemo, EndsCleanWithTheWholeScreenAsWindowInLightGreyOnBlack) {
  ScriptedHost host;
  host.Type("12345");
  RunOn(host);
  const Console& state = TheConsole();
  EXPECT_EQ(std::tie(state.window_left, state.window_top, state.window_right, state.window_bottom),
            std::tuple(1, 1, 80, 25));
  EXPECT_EQ(state.attribute, 0x07);
  EXPECT_EQ(std::tuple(state.cursor_x, state.cursor_y), std::tuple(1, 1));
  // The closing clear does not go through the window records, so Red, shown last, is still active.
  EXPECT_TRUE(Aktiv(RedWindow));
  EXPECT_FALSE(Aktiv(GreenWindow));
  EXPECT_FALSE(Aktiv(BlueWindow));
  EXPECT_EQ(std::tuple(KurzorX(GreenWindow), KurzorY(GreenWindow)), std::tuple(1, 3));
}

// Expects the second code of an extended key, 72 for Up and 59 for F1, and an ordinary key
// unchanged between them.
TEST(ReadFullKey, TakesBothCodesOfAnExtendedKey) {
  ScriptedHost host;
  AttachConsole(host);
  host.Extended(scan::kUp).Type("q").Extended(scan::kF1);
  EXPECT_EQ(ReadFullKey(), 72);
  EXPECT_EQ(ReadFullKey(), 'q');
  EXPECT_EQ(ReadFullKey(), 59);
  EXPECT_EQ(host.KeysLeft(), 0u);
}

TEST(WindowDemo, EndsEachWaitWithOnePressExtendedOrNot) {
  ScriptedHost host;
  host.Extended(scan::kUp).Type("b").Extended(scan::kF1).Type("\r").Extended(scan::kDown).Type("left over");
  RunOn(host);
  // The nine characters of "left over" must remain; a wait that took only the 0 of an extended key
  // would leave more.
  EXPECT_EQ(host.KeysLeft(), 9u) << "five presses, five waits";
  // A blank row 4 shows that the run got as far as the final clear.
  EXPECT_EQ(ScreenRow(4), "");
}

// Four extended presses are eight codes. Taken two at a time they end four waits, and the fifth
// finds no key, which ends the process with status 1. Waits that took single codes would use only
// five and let the run finish.
TEST(WindowDemoDeathTest, KeepsWaitingWhenFourPressesIncludeExtendedKeys) {
  EXPECT_EXIT(
      {
        ScriptedHost host;
        host.Extended(scan::kUp).Extended(scan::kLeft).Extended(scan::kRight).Extended(scan::kDown);
        RunOn(host);
      },
      testing::ExitedWithCode(1), "");
}
