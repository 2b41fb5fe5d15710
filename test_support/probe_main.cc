// A small program for the terminal tests: each mode, named by the one argument,
// puts something particular on the screen and waits, so that a test can watch
// how the terminal host shows it.
#include <string_view>

#include "codepage.h"
#include "runtime.h"
#include "screen.h"
#include "text_io.h"

namespace {

// Writes the count of keys so far and the last one's character code, and its
// scan code after a 0, on the second row, until q.
void EchoKeys() {
  WriteLine("Billentyűk:"_cp);
  for (int count = 1;; ++count) {
    std::uint8_t code = WaitKey();
    if (code == 'q') return;
    MoveCursor(1, 2);
    Write("                    ");
    MoveCursor(1, 2);
    WriteInteger(count);
    Write(": ");
    WriteInteger(code);
    if (code == 0) {
      Write(" ");
      WriteInteger(WaitKey());
    }
  }
}

// Bytes that a raw terminal would take for commands: a colour change, a title,
// a bell and the eight-bit command introducers.
void ShowControlBytes() {
  PutBytes("A:\x1b[31mX\x1b]0;title\x1b\\\x1b[?1049l\x9b\x9d\x90\x9c|");
  WriteLine();
  Write("Vége"_cp);
  WaitKey();
}

void ShowBoxAndLetters() {
  WriteLine("╔══╗ ┌──┐"_cp);
  WriteLine("║ő ║ │ű │"_cp);
  WriteLine("╚══╝ └──┘"_cp);
  Write("Árvíztűrő tükörfúrógép"_cp);
  WaitKey();
}

void ShowColours() {
  for (std::uint8_t colour = 0; colour < 16; ++colour) {
    SetTextColor(colour);
    Write("X");
  }
  WriteLine();
  for (std::uint8_t colour = 0; colour < 8; ++colour) {
    SetTextBackground(colour);
    Write(" ");
  }
  SetTextBackground(Black);
  WriteLine();
  SetTextColor(Yellow + 16);
  Write("V");
  SetTextColor(LightGray);
  WaitKey();
}

void Crash() {
  WriteLine("Itt a vége."_cp);
  RunError(201);
}

void PauseThenKey() {
  Write("Várj..."_cp);
  Pause(300);
  WriteLine();
  Write("Kész."_cp);
  WaitKey();
}

// A pause of no time between two pieces of one screen.
void NoPauseThenKey() {
  Write("Első"_cp);
  Pause(0);
  WriteLine();
  Write("Második"_cp);
  WaitKey();
}

// Rows 3 to 25 filled to the last column, each in colours of its own, so that a
// test sees whether every cell of the screen came back; then keys as above.
void FullScreenThenKeys() {
  for (int y = 3; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x)
      CellAt(x, y) = {static_cast<std::uint8_t>('a' + (x + y) % 26),
                      static_cast<std::uint8_t>((y % 8) << 4 | (15 - y % 16))};
  EchoKeys();
}

// A pause far longer than any test waits, so that whatever reaches the program
// meanwhile reaches it inside the pause.
void LongPauseThenKey() {
  Write("Várj sokáig..."_cp);
  Pause(600000);
  WriteLine();
  Write("Kész."_cp);
  WaitKey();
}

}  // namespace

int main(int argc, char** argv) {
  SetUpConsole();
  ClearWindow();
  std::string_view mode = argc > 1 ? argv[1] : "keys";
  if (mode == "keys") EchoKeys();
  if (mode == "controls") ShowControlBytes();
  if (mode == "boxes") ShowBoxAndLetters();
  if (mode == "colours") ShowColours();
  if (mode == "crash") Crash();
  if (mode == "pause") PauseThenKey();
  if (mode == "full") FullScreenThenKeys();
  if (mode == "longpause") LongPauseThenKey();
  if (mode == "nopause") NoPauseThenKey();
  return 0;
}
