#include "terminal_renderer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <map>
#include <utility>

#include "codepage.h"

namespace {

// The console numbers its eight base colours blue-first, terminals red-first.
constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The line-drawing letter (terminfo acsc) that comes closest to a byte's glyph, or 0.
char LineDrawingLetter(std::uint8_t byte) {
  switch (byte) {
    case 4: return '`';
    case 7: return '~';
    case 16: case 26: return '+';
    case 17: case 27: return ',';
    case 24: case 30: return '-';
    case 25: case 31: return '.';
    case 0xB0: return 'h';
    case 0xB1: case 0xB2: return 'a';
    case 0xB3: case 0xBA: return 'x';
    case 0xB4: case 0xB9: return 'u';
    case 0xBB: case 0xBF: return 'k';
    case 0xBC: case 0xD9: return 'j';
    case 0xC0: case 0xC8: return 'm';
    case 0xC1: case 0xCA: return 'v';
    case 0xC2: case 0xCB: return 'w';
    case 0xC3: case 0xCC: return 't';
    case 0xC4: case 0xCD: return 'q';
    case 0xC5: case 0xCE: return 'n';
    case 0xC9: case 0xDA: return 'l';
    case 0xDB: case 0xDC: case 0xDF: case 0xFE: return '0';
    case 0xF8: return 'f';
    default: return 0;
  }
}

bool IsBlankByte(std::uint8_t byte) { return byte == ' ' || byte == 0 || byte == 255; }

// A cell that shows nothing on a black background.
bool IsEmptyCell(ScreenCell cell) { return IsBlankByte(cell.character) && (cell.attribute & 0xF0) == 0; }

// The parameters of a switch ("37" of "ESC [ 37 m"), or false for anything else.
bool SwitchParameters(std::string_view sequence, std::string_view& parameters) {
  if (sequence.size() < 3 || sequence.substr(0, 2) != "\x1b[" || sequence.back() != 'm') return false;
  parameters = sequence.substr(2, sequence.size() - 3);
  return parameters.find_first_not_of("0123456789;") == std::string_view::npos;
}

// Runs of switches (ECMA-48 SGR) joined into one switch each: the terminal
// takes "ESC [ 0 ; 37 ; 40 m" as it takes the three one after another.
std::string Joined(const std::string& bytes) {
  std::string out, pending;
  bool have_pending = false;
  auto flush = [&] {
    if (have_pending) out += "\x1b[" + (pending == "0" ? std::string() : pending) + "m";
    have_pending = false;
    pending.clear();
  };
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = at;
    if (bytes[at] == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
      end = at + 2;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
      ++end;
    } else {
      end = at + 1;
    }
    end = std::min(end, bytes.size());
    std::string_view piece(bytes.data() + at, end - at), parameters;
    if (SwitchParameters(piece, parameters)) {
      std::string own(parameters.empty() ? "0" : parameters);
      pending += have_pending ? ";" + own : own;
      have_pending = true;
    } else {
      flush();
      out += piece;
    }
    at = end;
  }
  flush();
  return out;
}

template <typename Append>
void DumpScreen(const ScreenBuffer& screen, const std::string* glyph_text, const std::string* attribute_switch,
                const std::string& reset, Append&& append) {
  auto cell = [&](int x, int y) { return screen[static_cast<std::size_t>(y * kScreenColumns + x)]; };
  auto row_end = [&](int y) {
    int end = kScreenColumns;
    while (end > 0 && IsEmptyCell(cell(end - 1, y))) --end;
    return end;
  };
  int last_row = kScreenRows - 1;
  while (last_row >= 0 && row_end(last_row) == 0) --last_row;
  for (int y = 0; y <= last_row; ++y) {
    int current = -1;
    for (int x = 0, end = row_end(y); x < end; ++x) {
      ScreenCell here = cell(x, y);
      if (here.attribute != current) {
        append(attribute_switch[here.attribute].data(), attribute_switch[here.attribute].size());
        current = here.attribute;
      }
      append(glyph_text[here.character].data(), glyph_text[here.character].size());
    }
    append(reset.data(), reset.size());
    append("\r\n", 2);
  }
}

std::size_t Index(int row, int column) { return static_cast<std::size_t>(row * kScreenColumns + column); }

}  // namespace

std::string ScreenDumpText(const ScreenBuffer& screen, const std::string* glyph_text,
                           const std::string* attribute_switch, const std::string& reset) {
  std::string text;
  DumpScreen(screen, glyph_text, attribute_switch, reset,
             [&text](const char* data, std::size_t size) { text.append(data, size); });
  return text;
}

void WriteScreenDump(const ScreenBuffer& screen, const std::string* glyph_text, const std::string* attribute_switch,
                     const std::string& reset, void (*sink)(const char* data, std::size_t size)) {
  DumpScreen(screen, glyph_text, attribute_switch, reset, sink);
}

TerminalGlyphs GlyphsForLocale(const TerminalCapabilities& capabilities) {
  TerminalGlyphs glyphs;
  const std::string& letters = capabilities.line_drawing_letters;
  for (int value = 0; value < 256; ++value) {
    auto byte = static_cast<std::uint8_t>(value);
    auto glyph = static_cast<wchar_t>(GlyphOf(byte));
    char multibyte[MB_LEN_MAX];
    std::mbstate_t state{};
    std::size_t length = std::wcrtomb(multibyte, glyph, &state);
    if (wcwidth(glyph) == 1 && length != static_cast<std::size_t>(-1)) {
      glyphs.text[byte].assign(multibyte, length);
      glyphs.plain[byte] = glyphs.text[byte];
      continue;
    }
    glyphs.plain[byte] = std::string(1, PlainStandIn(byte));
    glyphs.text[byte] = glyphs.plain[byte];
    char letter = LineDrawingLetter(byte);
    if (letter == 0 || capabilities.enter_line_drawing.empty()) continue;
    for (std::size_t at = 0; at + 1 < letters.size(); at += 2)
      if (letters[at] == letter) {
        glyphs.text[byte] = std::string(1, letters[at + 1]);
        glyphs.line_drawing[byte] = true;
        break;
      }
  }
  return glyphs;
}

// ---------------------------------------------------------------------------
// Pens and cells.

TerminalRenderer::TerminalRenderer(TerminalCapabilities capabilities, ColourDepth depth, TerminalGlyphs glyphs)
    : capabilities_(std::move(capabilities)), depth_(depth), glyphs_(std::move(glyphs)) {
  std::map<std::pair<bool, std::string>, std::int16_t> ids;
  for (int byte = 0; byte < 256; ++byte) {
    auto key = std::make_pair(glyphs_.line_drawing[static_cast<std::size_t>(byte)],
                              glyphs_.text[static_cast<std::size_t>(byte)]);
    auto [found, added] = ids.emplace(key, static_cast<std::int16_t>(ids.size()));
    glyph_id_[static_cast<std::size_t>(byte)] = found->second;
    if (added) glyph_byte_[static_cast<std::size_t>(found->second)] = static_cast<std::uint8_t>(byte);
  }
  blank_glyph_ = glyph_id_[' '];
  for (int attribute = 0; attribute < 256; ++attribute) {
    auto byte = static_cast<std::uint8_t>(attribute);
    pen_of_[byte] = static_cast<std::int16_t>(PenOf(byte));
    // Eight colours cannot tell a bright foreground's colour from its dark one's
    // background; a glyph in its own background colour shows as a blank.
    hides_glyph_[byte] = depth_ == ColourDepth::kEight && (attribute & 0x0F) == ((attribute >> 4) & 0x07);
  }
  const std::string& reset = capabilities_.reset_pen;
  ecma_switches_ = depth_ != ColourDepth::kNone && capabilities_.foreground.starts_with("\x1b[") &&
                   (reset.ends_with("\x1b[m") || reset.ends_with("\x1b[0m"));
  scrolls_anywhere_ = capabilities_.scroll_forward_by == "\x1b[%p1%dS" &&
                      capabilities_.scroll_reverse_by == "\x1b[%p1%dT";
  for (int attribute = 0; attribute < 256; ++attribute)
    dump_switch_[static_cast<std::size_t>(attribute)] =
        attribute == 0x07 ? reset : Joined(reset + PenParts(PenOf(static_cast<std::uint8_t>(attribute))));
}

int TerminalRenderer::PenOf(std::uint8_t attribute) const {
  if (depth_ != ColourDepth::kNone) return attribute;
  int bold = (attribute & 0x08) ? 0x08 : 0, reverse = (attribute & 0x70) ? 0x70 : 0;
  return 0x07 | bold | reverse | (attribute & 0x80);
}




std::string TerminalRenderer::PenParts(int pen) const {
  if (pen == kDefaultPen) return {};
  const TerminalCapabilities& c = capabilities_;
  int foreground = pen & 0x0F, background = (pen >> 4) & 0x07;
  std::string parts;
  switch (depth_) {
    case ColourDepth::kSixteen:
      parts = Expanded(kForeground, kTerminalColour[foreground & 7] + (foreground & 8)) +
              Expanded(kBackground, kTerminalColour[background]);
      break;
    case ColourDepth::kEight:
      parts = ((foreground & 8) ? c.bold : std::string()) +
              Expanded(kForeground, kTerminalColour[foreground & 7]) +
              Expanded(kBackground, kTerminalColour[background]);
      break;
    case ColourDepth::kNone:
      parts = ((foreground & 8) ? c.bold : std::string()) + (background ? c.reverse : std::string());
      break;
  }
  if (pen & 0x80) parts += c.blink;
  return parts;
}

// The shortest way from one pen to the other: a reset and the whole pen, or
// only what differs where nothing needs switching off (or the terminal can
// switch bold, blink and reverse off one by one).
const std::string& TerminalRenderer::PenSwitch(int from, int to) const {
  auto key = static_cast<std::uint32_t>((from + 1) * 512 + to);
  auto found = switches_.find(key);
  if (found == switches_.end()) found = switches_.emplace(key, NewPenSwitch(from, to)).first;
  return found->second;
}

const std::string& TerminalRenderer::Expanded(Parameterised pattern, int first, int second) const {
  auto key = static_cast<std::uint32_t>(pattern) << 24 | static_cast<std::uint32_t>(first & 0xFFF) << 12 |
             static_cast<std::uint32_t>(second & 0xFFF);
  auto found = expanded_.find(key);
  if (found == expanded_.end()) {
    const TerminalCapabilities& c = capabilities_;
    const std::string* patterns[] = {&c.place_cursor,      &c.column_address,    &c.row_address,
                                     &c.cursor_up_by,      &c.cursor_down_by,    &c.cursor_left_by,
                                     &c.cursor_right_by,   &c.erase_characters,  &c.scroll_region,
                                     &c.scroll_forward_by, &c.scroll_reverse_by, &c.foreground,
                                     &c.background,        &c.insert_characters};
    found = expanded_.emplace(key, TerminalCapabilities::Expand(*patterns[pattern], first, second)).first;
  }
  return found->second;
}

std::string TerminalRenderer::NewPenSwitch(int from, int to) const {
  if (from == to) return {};
  std::string full = Joined(capabilities_.reset_pen + PenParts(to));
  if (from == kUnknown || to == kDefaultPen) return to == kDefaultPen ? capabilities_.reset_pen : full;
  if (from == kDefaultPen) {
    std::string parts = Joined(PenParts(to));
    return parts.size() < full.size() ? parts : full;
  }
  const TerminalCapabilities& c = capabilities_;
  bool bold_from = depth_ != ColourDepth::kSixteen && (from & 0x08), bold_to = depth_ != ColourDepth::kSixteen && (to & 0x08);
  bool blink_from = from & 0x80, blink_to = to & 0x80;
  bool reverse_from = depth_ == ColourDepth::kNone && (from & 0x70), reverse_to = depth_ == ColourDepth::kNone && (to & 0x70);
  bool off = (bold_from && !bold_to) || (blink_from && !blink_to) || (reverse_from && !reverse_to);
  if (off && !ecma_switches_) return full;
  std::string parts;
  if (bold_from && !bold_to) parts += "\x1b[22m";
  if (blink_from && !blink_to) parts += "\x1b[25m";
  if (reverse_from && !reverse_to) parts += "\x1b[27m";
  if (bold_to && !bold_from) parts += c.bold;
  if (reverse_to && !reverse_from) parts += c.reverse;
  if (blink_to && !blink_from) parts += c.blink;
  int foreground_from = from & 0x0F, foreground_to = to & 0x0F;
  int background_from = (from >> 4) & 7, background_to = (to >> 4) & 7;
  if (depth_ == ColourDepth::kSixteen && foreground_from != foreground_to)
    parts += Expanded(kForeground, kTerminalColour[foreground_to & 7] + (foreground_to & 8));
  if (depth_ == ColourDepth::kEight && (foreground_from & 7) != (foreground_to & 7))
    parts += Expanded(kForeground, kTerminalColour[foreground_to & 7]);
  if (depth_ != ColourDepth::kNone && background_from != background_to)
    parts += Expanded(kBackground, kTerminalColour[background_to]);
  parts = Joined(parts);
  return parts.size() < full.size() ? parts : full;
}

// Whether erasing can leave blanks of a look: in the pen's background on a
// terminal that erases in colour, else only in the terminal's own colours.
bool TerminalRenderer::CanErase(int look) const {
  return capabilities_.erases_in_colour || look == BlankLook(kDefaultPen);
}

// The pen to erase in for blanks of a look, the cheapest to switch to.
int TerminalRenderer::ErasingPen(const Picture& picture, int look) const {
  if (picture.pen != kUnknown && BlankLook(picture.pen) == look) return picture.pen;
  if (!capabilities_.erases_in_colour || look == 8) return kDefaultPen;
  std::vector<int> candidates;
  if (depth_ == ColourDepth::kNone) {
    candidates = look ? std::vector<int>{0x77} : std::vector<int>{kDefaultPen, 0x07};
  } else {
    candidates.push_back(0x07 | look << 4);
    if (picture.pen != kUnknown && picture.pen != kDefaultPen) candidates.push_back((picture.pen & 0x8F) | look << 4);
  }
  int best = candidates.front();
  for (int pen : candidates)
    if (PenSwitch(picture.pen, pen).size() < PenSwitch(picture.pen, best).size()) best = pen;
  return best;
}

// ---------------------------------------------------------------------------
// The cursor.

// The shortest bytes that take the cursor from where the picture has it to a
// place of the console's screen; from a place not known, the placing itself.
std::string TerminalRenderer::Move(const Picture& picture, int row, int column, bool for_text) const {
  const TerminalCapabilities& c = capabilities_;
  // Just past the last column of a terminal as wide as the screen, the next
  // character goes to the start of the next row by itself.
  if (for_text && picture.column == columns_ && columns_ == kScreenColumns && c.wraps_at_margin && c.wraps_late &&
      picture.row >= 0 && row == picture.row + 1 && column == 0)
    return {};
  auto expand = [this](Parameterised pattern, int value) { return Expanded(pattern, value); };
  std::string best = Expanded(kPlaceCursor, row, column);
  auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  // Longer than any placing: what a move the terminal cannot make costs.
  const std::string impossible(64, '?');
  auto repeated = [&impossible](const std::string& step, int count) {
    std::string steps;
    if (step.empty() || count > 8) return impossible;
    for (int i = 0; i < count; ++i) steps += step;
    return steps;
  };
  // Along a row from a known column, or to it from the row's start.
  auto horizontal = [&](int from, int to) {
    if (from == to) return std::string();
    std::string shortest = c.column_address.empty() ? impossible : expand(kColumnAddress, to);
    auto take = [&shortest](std::string candidate) {
      if (!candidate.empty() && candidate.size() < shortest.size()) shortest = std::move(candidate);
    };
    if (from >= 0 && to > from) {
      take(repeated(c.cursor_right, to - from));
      take(expand(kCursorRightBy, to - from));
    }
    if (from >= 0 && to < from) {
      take(repeated(c.cursor_left, from - to));
      take(expand(kCursorLeftBy, from - to));
    }
    if (!c.carriage_return.empty()) {
      std::string from_start = c.carriage_return;
      if (to > 0) {
        std::string right = repeated(c.cursor_right, to);
        std::string right_by = expand(kCursorRightBy, to);
        if (right_by.empty() || (right.size() < right_by.size())) right_by = right;
        from_start += right_by;
      }
      take(from_start);
    }
    return shortest;
  };
  auto vertical = [&](int from, int to) {
    if (from == to) return std::string();
    std::string shortest = c.row_address.empty() ? impossible : expand(kRowAddress, to);
    auto take = [&shortest](std::string candidate) {
      if (!candidate.empty() && candidate.size() < shortest.size()) shortest = std::move(candidate);
    };
    if (to > from) {
      take(repeated(c.cursor_down, to - from));
      take(expand(kCursorDownBy, to - from));
    } else {
      take(repeated(c.cursor_up, from - to));
      take(expand(kCursorUpBy, from - to));
    }
    return shortest;
  };
  bool row_known = picture.row >= 0;
  bool column_known = picture.column >= 0 && picture.column < columns_;
  if (row_known && column_known && picture.row == row && picture.column == column) return {};
  if (row_known) {
    int from_column = column_known ? picture.column : -1;
    // The row first: a column address or a carriage return may then need no
    // known column. Moving up or down first from the last column past it
    // leaves the column as it is on most terminals but not on all.
    if (column_known || picture.row == row) consider(vertical(picture.row, row) + horizontal(from_column, column));
    if (!column_known && !c.column_address.empty())
      consider(expand(kColumnAddress, column) + vertical(picture.row, row));
    if (!column_known && !c.carriage_return.empty())
      consider(c.carriage_return + vertical(picture.row, row) + horizontal(0, column));
  }
  if (!c.cursor_home.empty()) {
    std::string home = c.cursor_home + vertical(0, row) + horizontal(0, column);
    consider(home);
  }
  return best;
}

void TerminalRenderer::MoveTo(Picture& picture, std::string& out, int row, int column, bool for_text) const {
  out += Move(picture, row, column, for_text);
  picture.row = row;
  picture.column = column;
}

void TerminalRenderer::SetPen(Picture& picture, std::string& out, int pen) const {
  if (picture.pen == pen) return;
  std::string switch_bytes = PenSwitch(picture.pen, pen);
  out += switch_bytes;
  // A reset may also leave the line-drawing set.
  const std::string& exit_set = capabilities_.exit_line_drawing;
  if (!exit_set.empty() && capabilities_.reset_pen.find(exit_set) != std::string::npos &&
      switch_bytes.find(exit_set) != std::string::npos)
    picture.line_drawing = 0;
  picture.pen = pen;
}

// Writes a cell's glyph in its pen where the cursor is.
void TerminalRenderer::PutGlyph(Picture& picture, std::string& out, Cell cell) const {
  bool blank = IsBlank(cell);
  if (!(blank && picture.pen != kUnknown && BlankLook(picture.pen) == BlankLook(cell.pen))) SetPen(picture, out, cell.pen);
  // A blank is a blank in either character set.
  std::uint8_t byte = glyph_byte_[static_cast<std::size_t>(cell.glyph)];
  int line_drawing = glyphs_.line_drawing[static_cast<std::size_t>(byte)] ? 1 : 0;
  if (!blank && picture.line_drawing != line_drawing) {
    out += line_drawing ? capabilities_.enter_line_drawing : capabilities_.exit_line_drawing;
    picture.line_drawing = line_drawing;
  }
  out += glyphs_.text[static_cast<std::size_t>(byte)];
}

// The bottom right corner of a terminal that wraps at once after the last
// column, where writing would scroll it: its glyph goes into the cell before
// and is pushed into the corner by inserting that cell's own glyph before it.
// Without inserting, the corner stays as it is.
void TerminalRenderer::PutCorner(Picture& picture, std::string& out, int row, int column, Cell cell) const {
  const TerminalCapabilities& c = capabilities_;
  Cell before = column > 0 ? picture.cells[Index(row, column - 1)] : Cell{};
  std::string insert = c.insert_character.empty() ? Expanded(kInsertCharacters, 1) : c.insert_character;
  if (before.glyph < 0 || before.pen == kUnknown || insert.empty()) {
    picture.cells[Index(row, column)] = cell;
    return;
  }
  MoveTo(picture, out, row, column - 1);
  PutGlyph(picture, out, cell);
  picture.cells[Index(row, column)] = {cell.glyph, static_cast<std::int16_t>(picture.pen)};
  picture.column = column;
  MoveTo(picture, out, row, column - 1);
  out += insert;
  PutGlyph(picture, out, before);
  picture.cells[Index(row, column - 1)] = {before.glyph, static_cast<std::int16_t>(picture.pen)};
  picture.column = column;
}

// Writes one cell where the cursor is.
void TerminalRenderer::Put(Picture& picture, std::string& out, int row, int column, Cell cell) const {
  bool last_column = column == columns_ - 1;
  if (last_column && row == rows_ - 1 && capabilities_.wraps_at_margin && !capabilities_.wraps_late) {
    PutCorner(picture, out, row, column, cell);
    return;
  }
  PutGlyph(picture, out, cell);
  picture.cells[Index(row, column)] = {cell.glyph, static_cast<std::int16_t>(picture.pen)};
  if (!last_column) {
    picture.column = column + 1;
  } else if (capabilities_.wraps_at_margin && capabilities_.wraps_late) {
    picture.column = columns_;
  } else {
    // A terminal that says it wraps at once may wait for the next character
    // all the same, as most do now: where the cursor is, is not known.
    picture.row = capabilities_.wraps_at_margin ? kUnknown : picture.row;
    picture.column = kUnknown;
  }
}

// ---------------------------------------------------------------------------
// Rows and screens.

void TerminalRenderer::DrawRow(Picture& picture, std::string& out, int row, const Cell* wanted) const {
  const TerminalCapabilities& c = capabilities_;
  auto shown = [&](int x) { return picture.cells[Index(row, x)]; };
  bool any = false;
  for (int x = 0; x < kScreenColumns && !any; ++x) any = !LooksAlike(shown(x), wanted[x]);
  if (!any) return;
  // Where the blanks that end the row start, and whether erasing to the end of
  // the line can make them: on a wider terminal it erases beyond the screen too,
  // which must stay blank on black.
  int tail = kScreenColumns;
  while (tail > 0 && IsBlank(wanted[tail - 1]) && BlankLook(wanted[tail - 1].pen) == BlankLook(wanted[kScreenColumns - 1].pen))
    --tail;
  int tail_look = BlankLook(wanted[kScreenColumns - 1].pen);
  bool can_erase_tail = tail < kScreenColumns && !c.clear_to_end_of_line.empty() && CanErase(tail_look) &&
                        (columns_ == kScreenColumns || tail_look == BlankLook(0x07));
  int erase_from = kScreenColumns;
  if (can_erase_tail)
    for (int x = tail; x < kScreenColumns; ++x)
      if (!LooksAlike(shown(x), wanted[x])) {
        erase_from = x;
        break;
      }

  auto draw = [&](Picture& trial, std::string& bytes, int end) {
    for (int x = 0; x < end; ++x) {
      Cell here = trial.cells[Index(row, x)];
      if (LooksAlike(here, wanted[x])) continue;
      // A run of blanks in one look, erased rather than written.
      if (IsBlank(wanted[x]) && !c.erase_characters.empty() && CanErase(BlankLook(wanted[x].pen))) {
        int look = BlankLook(wanted[x].pen), run = 0, last_changed = x;
        while (x + run < end && IsBlank(wanted[x + run]) && BlankLook(wanted[x + run].pen) == look) {
          if (!LooksAlike(trial.cells[Index(row, x + run)], wanted[x + run])) last_changed = x + run;
          ++run;
        }
        std::string erase = Expanded(kEraseCharacters, run);
        if (static_cast<std::size_t>(last_changed - x + 1) > erase.size() + 4) {
          MoveTo(trial, bytes, row, x);
          SetPen(trial, bytes, ErasingPen(trial, look));
          bytes += erase;
          Cell blank{blank_glyph_, static_cast<std::int16_t>(c.erases_in_colour ? trial.pen : kDefaultPen)};
          for (int i = 0; i < run; ++i) trial.cells[Index(row, x + i)] = blank;
          x += run - 1;
          continue;
        }
      }
      // A short gap of unchanged cells is written over again where that is
      // cheaper than moving past it and the pen shows them as they are.
      if (trial.row == row && trial.column >= 0 && trial.column < x && x - trial.column <= 8) {
        std::string over;
        bool fits = true;
        for (int g = trial.column; g < x && fits; ++g) {
          Cell gap = wanted[g];
          std::uint8_t byte = glyph_byte_[static_cast<std::size_t>(gap.glyph)];
          bool gap_blank = IsBlank(gap);
          bool line_drawing = glyphs_.line_drawing[static_cast<std::size_t>(byte)];
          fits = trial.pen != kUnknown &&
                 (gap.pen == trial.pen || (gap_blank && BlankLook(gap.pen) == BlankLook(trial.pen))) &&
                 (gap_blank || (line_drawing ? 1 : 0) == trial.line_drawing);
          over += glyphs_.text[static_cast<std::size_t>(byte)];
        }
        if (fits && over.size() <= Move(trial, row, x, true).size())
          for (int g = trial.column; g < x; ++g) Put(trial, bytes, row, g, wanted[g]);
      }
      MoveTo(trial, bytes, row, x, true);
      Put(trial, bytes, row, x, wanted[x]);
    }
  };

  // The two ways are tried on the picture itself: only this row's cells, the
  // pen and the cursor change, and they are kept aside and put back.
  struct RowState {
    std::array<Cell, kScreenColumns> cells;
    int pen, line_drawing, row, column;
  };
  auto keep = [&] {
    RowState state{{}, picture.pen, picture.line_drawing, picture.row, picture.column};
    std::copy_n(&picture.cells[Index(row, 0)], kScreenColumns, state.cells.begin());
    return state;
  };
  auto put_back = [&](const RowState& state) {
    std::copy_n(state.cells.begin(), kScreenColumns, &picture.cells[Index(row, 0)]);
    picture.pen = state.pen;
    picture.line_drawing = state.line_drawing;
    picture.row = state.row;
    picture.column = state.column;
  };
  std::string plain_bytes;
  if (erase_from == kScreenColumns) {
    draw(picture, plain_bytes, kScreenColumns);
    out += plain_bytes;
    return;
  }
  RowState before = keep();
  draw(picture, plain_bytes, kScreenColumns);
  RowState plain = keep();
  put_back(before);
  std::string erased_bytes;
  draw(picture, erased_bytes, erase_from);
  MoveTo(picture, erased_bytes, row, erase_from);
  SetPen(picture, erased_bytes, ErasingPen(picture, tail_look));
  erased_bytes += c.clear_to_end_of_line;
  Cell blank{blank_glyph_, static_cast<std::int16_t>(c.erases_in_colour ? picture.pen : kDefaultPen)};
  for (int x = erase_from; x < kScreenColumns; ++x) picture.cells[Index(row, x)] = blank;
  if (erased_bytes.size() < plain_bytes.size()) {
    out += erased_bytes;
    return;
  }
  put_back(plain);
  out += plain_bytes;
}

void TerminalRenderer::Draw(Picture& picture, std::string& out, const Cell* wanted, const bool* in_place) const {
  for (int row = 0; row < kScreenRows; ++row)
    if (in_place == nullptr || !in_place[row]) DrawRow(picture, out, row, wanted + Index(row, 0));
}

// Clears the whole terminal in the look most blanks of the screen have.
void TerminalRenderer::Clear(Picture& picture, std::string& out, const Cell* wanted) const {
  std::array<int, 9> blanks{};
  for (std::size_t i = 0; i < kScreenColumns * kScreenRows; ++i)
    if (IsBlank(wanted[i])) ++blanks[static_cast<std::size_t>(BlankLook(wanted[i].pen))];
  int look = static_cast<int>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
  // What lies beyond the screen on a larger terminal stays blank on black.
  if (!CanErase(look) || blanks[static_cast<std::size_t>(look)] == 0 || rows_ > kScreenRows || columns_ > kScreenColumns)
    look = CanErase(BlankLook(0x07)) ? BlankLook(0x07) : BlankLook(kDefaultPen);
  SetPen(picture, out, ErasingPen(picture, look));
  out += capabilities_.clear_screen;
  Cell blank{blank_glyph_, static_cast<std::int16_t>(capabilities_.erases_in_colour ? picture.pen : kDefaultPen)};
  picture.cells.fill(blank);
  picture.row = picture.column = 0;
}

// Moves rows top to bottom (0-based) of what the terminal shows by rows up
// (down when negative), with blanks coming in; false when the terminal cannot.
bool TerminalRenderer::Scroll(Picture& picture, std::string& out, int top, int bottom, int by) const {
  const TerminalCapabilities& c = capabilities_;
  bool whole = top == 0 && bottom == rows_ - 1;
  if (!whole && c.scroll_region.empty()) return false;
  int count = by > 0 ? by : -by;
  const std::string& step = by > 0 ? c.scroll_forward : c.scroll_reverse;
  std::string steps = Expanded(by > 0 ? kScrollForwardBy : kScrollReverseBy, count);
  // ECMA-48's scroll up and down move the region wherever the cursor is; index
  // and reverse index only from its bottom and top row.
  bool anywhere = scrolls_anywhere_ && !steps.empty();
  if (steps.empty() || (!anywhere && count > 1 && !step.empty() && step.size() * static_cast<std::size_t>(count) < steps.size())) {
    if (step.empty()) return false;
    steps.clear();
    for (int i = 0; i < count; ++i) steps += step;
  }
  // The rows that come in are blank in the pen's background where the
  // terminal erases in colour, and must be black beyond the screen; elsewhere
  // the plain pen keeps a terminal that takes more of the pen than that from
  // filling them in reverse.
  int look = BlankLook(kDefaultPen);
  if (c.erases_in_colour)
    look = picture.pen == kUnknown || columns_ > kScreenColumns ? BlankLook(0x07) : BlankLook(picture.pen);
  SetPen(picture, out, ErasingPen(picture, look));
  if (!whole) {
    out += Expanded(kScrollRegion, top, bottom);
    picture.row = picture.column = kUnknown;
  }
  if (!anywhere) MoveTo(picture, out, by > 0 ? bottom : top, 0);
  out += steps;
  if (!whole) {
    out += Expanded(kScrollRegion, 0, rows_ - 1);
    picture.row = picture.column = kUnknown;
  }
  Cell blank{blank_glyph_, static_cast<std::int16_t>(c.erases_in_colour ? picture.pen : kDefaultPen)};
  if (by > 0) {
    for (int row = top; row <= bottom; ++row)
      for (int x = 0; x < kScreenColumns; ++x)
        picture.cells[Index(row, x)] = row + by <= bottom ? picture.cells[Index(row + by, x)] : blank;
  } else {
    for (int row = bottom; row >= top; --row)
      for (int x = 0; x < kScreenColumns; ++x)
        picture.cells[Index(row, x)] = row - count >= top ? picture.cells[Index(row - count, x)] : blank;
  }
  return true;
}

void TerminalRenderer::Finish(Picture& picture, std::string& out, int row, int column, bool visible) const {
  if (!visible) {
    if (picture.cursor_visible != 0) out += capabilities_.hide_cursor;
    picture.cursor_visible = 0;
    return;
  }
  MoveTo(picture, out, row, column);
  if (picture.cursor_visible != 1) out += capabilities_.show_cursor;
  picture.cursor_visible = 1;
}

// ---------------------------------------------------------------------------
// Updates.

void TerminalRenderer::SetSize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  valid_ = region_known_ = false;
}

void TerminalRenderer::Forget() {
  valid_ = region_known_ = false;
  shown_ = Picture{};
}

std::string TerminalRenderer::Update(const ScreenBuffer& screen, int cursor_x, int cursor_y, bool cursor_visible) {
  std::array<Cell, kScreenColumns * kScreenRows> wanted;
  for (std::size_t i = 0; i < wanted.size(); ++i) wanted[i] = Wanted(screen[i]);
  int row = std::clamp(cursor_y - 1, 0, kScreenRows - 1), column = std::clamp(cursor_x - 1, 0, kScreenColumns - 1);
  std::array<bool, kScreenRows> in_place{};
  int moved_rows = kScreenRows;
  if (valid_) {
    moved_rows = 0;
    for (int y = 0; y < kScreenRows; ++y) {
      bool alike = true;
      for (int x = 0; x < kScreenColumns && alike; ++x) alike = LooksAlike(shown_.cells[Index(y, x)], wanted[Index(y, x)]);
      in_place[static_cast<std::size_t>(y)] = alike;
      moved_rows += alike ? 0 : 1;
    }
    bool same = moved_rows == 0 && shown_.cursor_visible == (cursor_visible ? 1 : 0) &&
                (!cursor_visible || (shown_.row == row && shown_.column == column));
    if (same) return {};
  }
  // A cursor to be hidden goes first, so that it is not seen on its way.
  std::string start;
  Picture base = valid_ ? shown_ : Picture{};
  if (!cursor_visible && base.cursor_visible != 0) {
    start = capabilities_.hide_cursor;
    base.cursor_visible = 0;
  }
  std::string best_bytes;
  Picture best;
  bool have_best = false;
  auto consider = [&](Picture trial, std::string bytes) {
    Finish(trial, bytes, row, column, cursor_visible);
    if (!have_best || bytes.size() < best_bytes.size()) {
      best_bytes = std::move(bytes);
      best = std::move(trial);
      have_best = true;
    }
  };
  auto cleared = [&] {
    Picture trial = base;
    std::string bytes;
    // A region an update cut short left behind would hold scrolling and
    // wrapping to part of the screen.
    if (!region_known_ && !capabilities_.scroll_region.empty()) {
      bytes += Expanded(kScrollRegion, 0, rows_ - 1);
      trial.row = trial.column = kUnknown;
    }
    Clear(trial, bytes, wanted.data());
    Draw(trial, bytes, wanted.data());
    consider(std::move(trial), std::move(bytes));
  };
  if (!valid_) {
    cleared();
  } else {
    {
      Picture trial = base;
      std::string bytes;
      Draw(trial, bytes, wanted.data(), in_place.data());
      consider(std::move(trial), std::move(bytes));
    }
    // Rows that moved: found by matching the rows wanted against the rows shown
    // some rows further down or up; each run of such rows is tried scrolled
    // into place, within its own region and within the whole screen.
    auto row_plain = [&](int wanted_row) {
      for (int x = 0; x < kScreenColumns; ++x)
        if (!IsBlank(wanted[Index(wanted_row, x)]) ||
            BlankLook(wanted[Index(wanted_row, x)].pen) != BlankLook(wanted[Index(wanted_row, 0)].pen))
          return false;
      return true;
    };
    struct Run {
      int by, first, last, gain;
    };
    std::vector<Run> runs;
    // Scrolling pays only where at least two rows are not in place.
    if (moved_rows >= 2) {
      // Rows that look alike get one number, so that each pair of rows is compared once.
      std::array<int, 2 * kScreenRows> row_number{};
      {
        std::array<const Cell*, 2 * kScreenRows> rows;
        std::array<std::uint64_t, 2 * kScreenRows> hashes{};
        for (int y = 0; y < kScreenRows; ++y) {
          rows[static_cast<std::size_t>(y)] = &wanted[Index(y, 0)];
          rows[static_cast<std::size_t>(kScreenRows + y)] = &base.cells[Index(y, 0)];
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
          std::uint64_t hash = 1469598103934665603u;
          for (int x = 0; x < kScreenColumns; ++x) {
            Cell cell = rows[r][x];
            auto look = static_cast<std::uint64_t>(IsBlank(cell) ? (1 << 20) | BlankLook(cell.pen) : cell.glyph << 9 | cell.pen);
            hash = (hash ^ look) * 1099511628211u;
          }
          hashes[r] = hash;
          row_number[r] = static_cast<int>(r);
          for (std::size_t earlier = 0; earlier < r; ++earlier) {
            if (hashes[earlier] != hash || row_number[earlier] != static_cast<int>(earlier)) continue;
            bool alike = true;
            for (int x = 0; x < kScreenColumns && alike; ++x) alike = LooksAlike(rows[r][x], rows[earlier][x]);
            if (alike) {
              row_number[r] = static_cast<int>(earlier);
              break;
            }
          }
        }
      }
      auto row_alike = [&](int wanted_row, int shown_row) {
        return row_number[static_cast<std::size_t>(wanted_row)] == row_number[static_cast<std::size_t>(kScreenRows + shown_row)];
      };
      for (int by = -(kScreenRows - 1); by < kScreenRows; ++by) {
        if (by == 0) continue;
        int first = -1, gain = 0;
        for (int y = 0; y <= kScreenRows; ++y) {
          bool matches = y < kScreenRows && y + by >= 0 && y + by < kScreenRows && row_alike(y, y + by);
          if (matches) {
            if (first < 0) first = y;
            if (!in_place[static_cast<std::size_t>(y)] && !row_plain(y)) ++gain;
            continue;
          }
          if (first >= 0 && gain > 0) runs.push_back({by, first, y - 1, gain});
          first = -1;
          gain = 0;
        }
      }
    }
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.gain > b.gain; });
    if (runs.size() > 3) runs.resize(3);
    for (const Run& run : runs) {
      int top = run.by > 0 ? run.first : run.first + run.by;
      int bottom = run.by > 0 ? run.last + run.by : run.last;
      std::pair<int, int> regions[] = {{top, bottom}, {top, kScreenRows - 1}, {0, bottom}, {0, kScreenRows - 1}};
      for (auto [region_top, region_bottom] : regions) {
        Picture trial = base;
        std::string bytes;
        if (!Scroll(trial, bytes, region_top, region_bottom, run.by)) continue;
        Draw(trial, bytes, wanted.data());
        consider(std::move(trial), std::move(bytes));
      }
    }
    if (moved_rows > kScreenRows / 2) cleared();
  }
  shown_ = best;
  valid_ = region_known_ = true;
  return start + best_bytes;
}

std::string TerminalRenderer::Notice(const std::vector<std::string>& lines) {
  Picture picture;
  std::string out;
  SetPen(picture, out, kDefaultPen);
  out += capabilities_.clear_screen;
  picture.row = picture.column = 0;
  for (std::size_t y = 0; y < lines.size() && static_cast<int>(y) < rows_; ++y) {
    MoveTo(picture, out, static_cast<int>(y), 0);
    for (std::size_t x = 0; x < lines[y].size() && static_cast<int>(x) < columns_; ++x)
      out += glyphs_.plain[static_cast<std::uint8_t>(lines[y][x])];
    picture.column = kUnknown;
  }
  out += capabilities_.hide_cursor;
  shown_ = Picture{};
  valid_ = region_known_ = false;
  return out;
}

std::string TerminalRenderer::FinalScreen(const ScreenBuffer& screen) const {
  return ScreenDumpText(screen, glyphs_.plain.data(), dump_switch_.data(), capabilities_.reset_pen);
}
