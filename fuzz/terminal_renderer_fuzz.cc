// The terminal renderer over random screens, terminal sizes, resizes and
// made-up terminals (each a part of xterm's strings and flags): the bytes of
// every update, replayed through libvterm, leave it showing the console's
// screen in its colours, blank on black beyond it, and the cursor as asked.
// The first bytes choose the terminal, the rest are changes, each followed by
// an update.
#include <array>
#include <clocale>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "codepage.h"
#include "fuzz_support.h"
#include "made_up_terminals.h"
#include "pty_harness.h"
#include "terminal_capabilities.h"
#include "terminal_expected_cell.h"
#include "terminal_renderer.h"

namespace {

// The input's bytes one by one, zeros once they are used up.
struct Bytes {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  bool Done() const { return at >= size; }
  int Next() { return at < size ? data[at++] : 0; }
  int Below(int limit) { return Next() % limit; }
};

// xterm with some of its strings and flags taken away, as features' bits say.
TerminalCapabilities MadeUp(int features, ColourDepth depth) {
  TerminalCapabilities c = XtermLike();
  c.insert_characters = "\x1b[%p1%d@";
  if (features & 1) c.column_address = c.row_address = {};
  if (features & 2) c.erase_characters = {};
  if (features & 4) c.clear_to_end_of_line = {};
  if (features & 8) c.scroll_region = {};
  if (features & 16) c.scroll_forward_by = c.scroll_reverse_by = {};
  if (features & 32) c.wraps_late = false;
  if (features & 64) c.erases_in_colour = false;
  if (features & 128) c.insert_characters = c.cursor_right_by = c.cursor_left_by = {};
  if (depth == ColourDepth::kEight) {
    TerminalCapabilities eight = EightColours();
    c.foreground = eight.foreground;
    c.background = eight.background;
    c.colours = eight.colours;
  } else if (depth == ColourDepth::kNone) {
    c.foreground = c.background = {};
    c.colours = 0;
  }
  return c;
}

// What libvterm shows for a letter of the line-drawing set (DEC special graphics).
std::string LineDrawingGlyph(char letter) {
  switch (letter) {
    case '`': return "◆";
    case 'a': return "▒";
    case 'f': return "°";
    case 'g': return "±";
    case 'j': return "┘";
    case 'k': return "┐";
    case 'l': return "┌";
    case 'm': return "└";
    case 'n': return "┼";
    case 'o': return "⎺";
    case 'q': return "─";
    case 's': return "⎽";
    case 't': return "├";
    case 'u': return "┤";
    case 'v': return "┴";
    case 'w': return "┬";
    case 'x': return "│";
    case '~': return "·";
    default: return std::string(1, letter);
  }
}

// What libvterm shows for each byte with a set of glyphs.
std::array<std::string, 256> ShownGlyphs(const TerminalGlyphs& glyphs) {
  std::array<std::string, 256> shown;
  for (std::size_t byte = 0; byte < shown.size(); ++byte)
    shown[byte] = glyphs.line_drawing[byte] ? LineDrawingGlyph(glyphs.text[byte][0]) : glyphs.text[byte];
  return shown;
}

// The glyphs of a UTF-8 locale and of one without it, made once.
const TerminalGlyphs& Glyphs(bool utf8) {
  static const TerminalGlyphs kUtf8 = [] {
    FUZZ_CHECK(std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr);
    return GlyphsForLocale(XtermLike());
  }();
  static const TerminalGlyphs kPlain = [] {
    FUZZ_CHECK(std::setlocale(LC_CTYPE, "C") != nullptr);
    return GlyphsForLocale(XtermLike());
  }();
  return utf8 ? kUtf8 : kPlain;
}

const std::array<std::string, 256>& ShownGlyphs(bool utf8) {
  static const std::array<std::string, 256> kUtf8 = ShownGlyphs(Glyphs(true)), kPlain = ShownGlyphs(Glyphs(false));
  return utf8 ? kUtf8 : kPlain;
}

// A change of the screen, as the input's next bytes describe it.
void Change(ScreenBuffer& screen, Bytes& bytes) {
  auto at = [&](int x, int y) -> ScreenCell& { return screen[static_cast<std::size_t>(y * kScreenColumns + x)]; };
  auto cell = [&] {
    auto character = static_cast<std::uint8_t>(bytes.Next());
    return ScreenCell{character, static_cast<std::uint8_t>(bytes.Next())};
  };
  switch (bytes.Below(4)) {
    case 0: {
      int x = bytes.Below(kScreenColumns), y = bytes.Below(kScreenRows);
      at(x, y) = cell();
      break;
    }
    case 1: {
      int y = bytes.Below(kScreenRows), x = bytes.Below(kScreenColumns), length = bytes.Next();
      auto attribute = static_cast<std::uint8_t>(bytes.Next());
      for (; length > 0 && x < kScreenColumns; --length, ++x)
        at(x, y) = {static_cast<std::uint8_t>(bytes.Below(2) ? 'a' + length % 26 : bytes.Next()), attribute};
      break;
    }
    case 2: {
      int top = bytes.Below(kScreenRows), left = bytes.Below(kScreenColumns);
      int bottom = top + bytes.Below(kScreenRows - top), right = left + bytes.Below(kScreenColumns - left);
      ScreenCell blank = cell();
      for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) at(x, y) = blank;
      break;
    }
    default: {
      int top = bytes.Below(kScreenRows - 1), bottom = top + 1 + bytes.Below(kScreenRows - 1 - top);
      int by = (1 + bytes.Below(bottom - top)) * (bytes.Below(2) ? 1 : -1);
      ScreenBuffer before = screen;
      for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < kScreenColumns; ++x)
          at(x, y) = y + by >= top && y + by <= bottom ? before[static_cast<std::size_t>((y + by) * kScreenColumns + x)]
                                                       : ScreenCell{' ', 0x07};
      break;
    }
  }
}

// The code points of a glyph in UTF-8, as many as a cell holds.
std::array<char32_t, 6> CodePoints(std::string_view utf8) {
  std::array<char32_t, 6> points{};
  std::size_t count = 0;
  for (std::size_t at = 0; at < utf8.size() && count < points.size(); ++count) {
    auto lead = static_cast<unsigned char>(utf8[at++]);
    int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t point = more == 0 ? lead : lead & (0x3Fu >> more);
    for (; more > 0 && at < utf8.size(); --more) point = point << 6 | (static_cast<unsigned char>(utf8[at++]) & 0x3Fu);
    points[count] = point;
  }
  return points;
}

bool IsBlank(const PtyCellLook& look) { return look.characters[0] == U' ' && look.characters[1] == 0; }

// LookAlike for plain values: blanks alike in what shows of them, any other
// cell in everything.
bool Alike(const PtyCellLook& a, const PtyCellLook& b) {
  if (IsBlank(a) && IsBlank(b))
    return a.reverse == b.reverse && (a.reverse ? a.foreground == b.foreground : a.background == b.background);
  return a == b;
}

// How libvterm should show each cell with a colour depth and a set of glyphs.
class ExpectedLooks {
 public:
  ExpectedLooks(ColourDepth depth, const std::array<std::string, 256>& glyphs) : depth_(depth) {
    looks_.reserve(1 << 16);
    for (int attribute = 0; attribute < 256; ++attribute)
      for (int character = 0; character < 256; ++character) {
        PtyCell cell = ExpectedCell({static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(attribute)}, depth,
                                    glyphs[static_cast<std::size_t>(character)]);
        looks_.push_back({CodePoints(cell.glyph), cell.foreground, cell.background, cell.bold, cell.blink, cell.reverse});
      }
  }

  ColourDepth Depth() const { return depth_; }

  const PtyCellLook& operator()(ScreenCell cell) const {
    return looks_[static_cast<std::size_t>(cell.attribute) << 8 | cell.character];
  }

 private:
  ColourDepth depth_;
  std::vector<PtyCellLook> looks_;
};

const ExpectedLooks& Looks(ColourDepth depth, bool utf8) {
  static const std::array<ExpectedLooks, 6> kLooks = {
      ExpectedLooks(ColourDepth::kSixteen, ShownGlyphs(true)), ExpectedLooks(ColourDepth::kSixteen, ShownGlyphs(false)),
      ExpectedLooks(ColourDepth::kEight, ShownGlyphs(true)),   ExpectedLooks(ColourDepth::kEight, ShownGlyphs(false)),
      ExpectedLooks(ColourDepth::kNone, ShownGlyphs(true)),    ExpectedLooks(ColourDepth::kNone, ShownGlyphs(false))};
  int depth_index = depth == ColourDepth::kSixteen ? 0 : depth == ColourDepth::kEight ? 1 : 2;
  return kLooks[static_cast<std::size_t>(depth_index * 2 + (utf8 ? 0 : 1))];
}

// The terminal shows the console's screen in its colours, blank on black
// beyond it: in every cell when whole, else in the cells drawn on since the
// last check and those of the screen that changed since the one checked then,
// which is the same, as every other cell looks as it did then.
void CheckCells(TerminalReplay& terminal, const ScreenBuffer& screen, const ScreenBuffer& checked, bool whole,
                const ExpectedLooks& look, int features, int rows, int columns) {
  // The bottom right cell of a terminal that wraps at once is written by
  // inserting; one that cannot insert erases a blank there where it can
  // erase in its colours, and keeps what it had there else.
  const PtyCellLook& corner_look = look(screen[kScreenColumns * kScreenRows - 1]);
  bool corner_erasable = IsBlank(corner_look) && (features & 4) == 0 &&
                         ((features & 64) == 0 || (look.Depth() == ColourDepth::kNone && !corner_look.reverse));
  bool corner_unwritable = (features & 32) && (features & 128) && !corner_erasable;
  auto check = [&](int y, int x) {
    if (corner_unwritable && y == rows - 1 && x == columns - 1) return;
    PtyCellLook here = terminal.LookAt(y, x);
    if (y < kScreenRows && x < kScreenColumns) {
      FUZZ_CHECK(Alike(look(screen[static_cast<std::size_t>(y * kScreenColumns + x)]), here));
    } else {
      // Beyond the screen: blank, on black or, where the terminal erases
      // only in its own colours, on those.
      FUZZ_CHECK(IsBlank(here) && !here.reverse && (here.background == -1 || here.background == 0));
    }
  };
  if (whole) {
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < columns; ++x) check(y, x);
  } else {
    for (int cell : terminal.DrawnCells()) check(cell / columns, cell % columns);
    for (std::size_t cell = 0; cell < screen.size(); ++cell)
      if (screen[cell] != checked[cell]) check(static_cast<int>(cell) / kScreenColumns, static_cast<int>(cell) % kScreenColumns);
  }
  terminal.ForgetDrawnCells();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes{data, size};
  int features = bytes.Next(), kind = bytes.Next();
  auto depth = static_cast<ColourDepth>(kind % 3);
  bool utf8 = (kind & 4) == 0;
  const TerminalGlyphs& glyphs = Glyphs(utf8);
  // One renderer for each terminal, kept from input to input with its caches;
  // each input starts it on a terminal it knows nothing of.
  static std::map<int, TerminalRenderer> renderers;
  int key = features << 8 | static_cast<int>(depth) << 1 | (utf8 ? 1 : 0);
  auto found = renderers.find(key);
  if (found == renderers.end()) found = renderers.try_emplace(key, MadeUp(features, depth), depth, glyphs).first;
  TerminalRenderer& renderer = found->second;
  renderer.Forget();
  int rows = kScreenRows + bytes.Below(8), columns = kScreenColumns + bytes.Below(8);
  // One libvterm for each size the terminal starts with, kept from input to
  // input, each input starting it anew.
  static std::map<int, TerminalReplay> terminals;
  TerminalReplay& terminal = terminals.try_emplace(rows << 8 | columns, rows, columns).first->second;
  terminal.Reset(rows, columns);
  renderer.SetSize(rows, columns);
  ScreenBuffer screen;
  screen.fill({' ', 0x07});
  // The screen as it was at the last check. Inputs of a length that is a
  // multiple of 16 check every cell each time, and so the terminal's account
  // of the cells drawn on too.
  ScreenBuffer checked = screen;
  bool whole_checks = size % 16 == 0;
  const ExpectedLooks& look = Looks(depth, utf8);
  for (int update = 0; update < 8 && !bytes.Done(); ++update) {
    int step = bytes.Below(16);
    if (step == 14) {
      // The terminal resized; the update after it may be cut short by it.
      rows = kScreenRows + bytes.Below(8);
      columns = kScreenColumns + bytes.Below(8);
      terminal.Resize(rows, columns);
      renderer.SetSize(rows, columns);
    } else if (step == 15) {
      // Someone else had the terminal: a shell's text, a pen of its own, and a
      // scroll region where the terminal has them.
      if ((features & 8) == 0) terminal.Feed("\x1b[3;9r");
      terminal.Feed("\x1b[1;31m$ ls\r\nfile\r\n\x1b(0lqk");
      renderer.Forget();
    } else {
      Change(screen, bytes);
    }
    int cursor_x = 1 + bytes.Below(kScreenColumns), cursor_y = 1 + bytes.Below(kScreenRows);
    bool visible = bytes.Below(4) != 0;
    terminal.Feed(renderer.Update(screen, cursor_x, cursor_y, visible));
    CheckCells(terminal, screen, checked, whole_checks, look, features, rows, columns);
    checked = screen;
    FUZZ_CHECK(terminal.CursorVisible() == visible);
    FUZZ_CHECK(!visible || (terminal.CursorRow() == cursor_y - 1 && terminal.CursorColumn() == cursor_x - 1));
  }
  return 0;
}
