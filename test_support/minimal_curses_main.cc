// The floor the terminal host's start is measured against: what any ncursesw
// program does to show one full screen in colour, and then waits for a key.
#include <clocale>

#define NCURSES_WIDECHAR 1
#include <curses.h>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLUE);
  attrset(COLOR_PAIR(1));
  for (int y = 0; y < LINES; ++y)
    for (int x = 0; x < COLS; ++x) mvaddch(y, x, static_cast<chtype>('a' + (x + y) % 26));
  refresh();
  getch();
  endwin();
  return 0;
}
