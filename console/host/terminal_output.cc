#include "terminal_output.h"

#include <algorithm>
#include <array>
#include <cstddef>

bool IsNumericParameters(std::string_view parameters) {
  return std::all_of(parameters.begin(), parameters.end(), [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

namespace {

constexpr unsigned kFaintAndBold = (1u << 1) | (1u << 2);

// One parameter with the ones that belong to it (the colour after 38;5, the
// three after 38;2), taken off the front of parameters.
std::string_view TakeParameter(std::string_view& parameters) {
  std::string_view whole = parameters;
  auto take = [&parameters] {
    std::size_t end = parameters.find(';');
    std::string_view one = parameters.substr(0, end);
    parameters = end == std::string_view::npos ? std::string_view() : parameters.substr(end + 1);
    return one;
  };
  std::string_view first = take();
  if ((first == "38" || first == "48") && !parameters.empty()) {
    std::string_view kind = take();
    int more = kind == "5" ? 1 : kind == "2" ? 3 : 0;
    for (int i = 0; i < more && !parameters.empty(); ++i) take();
    std::size_t used = whole.size() - parameters.size();
    if (!parameters.empty()) --used;
    return whole.substr(0, used);
  }
  return first;
}

int Number(std::string_view text) {
  if (text.empty() || text.size() > 3) return -1;
  int value = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9') return -1;
    value = value * 10 + (digit - '0');
  }
  return value;
}

std::string Switch(const std::vector<std::string>& parameters) {
  std::string text = "\x1b[";
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0) text += ';';
    text += parameters[i];
  }
  return text + "m";
}

// The parameters that switch the given attributes on.
void SwitchesOn(unsigned attributes, std::vector<std::string>& parameters) {
  for (int bit = 1; bit <= 9; ++bit)
    if (attributes & (1u << bit)) parameters.push_back(std::to_string(bit));
}

// Where the escape sequence at the start of bytes ends.
std::size_t SequenceLength(std::string_view bytes) {
  if (bytes.size() < 2) return bytes.size();
  if (bytes[1] == '[') {
    std::size_t at = 2;
    while (at < bytes.size() && (static_cast<unsigned char>(bytes[at]) < 0x40 || bytes[at] > 0x7E)) ++at;
    return std::min(at + 1, bytes.size());
  }
  if (bytes[1] == ']') {
    std::size_t bell = bytes.find('\a'), terminator = bytes.find("\x1b\\");
    if (bell != std::string_view::npos && (terminator == std::string_view::npos || bell < terminator)) return bell + 1;
    return terminator == std::string_view::npos ? bytes.size() : terminator + 2;
  }
  if (bytes[1] >= 0x20 && bytes[1] <= 0x2F) return std::min<std::size_t>(3, bytes.size());
  return 2;
}

bool IsSwitch(std::string_view sequence) {
  if (sequence.size() < 3 || sequence[1] != '[' || sequence.back() != 'm') return false;
  return IsNumericParameters(sequence.substr(2, sequence.size() - 3));
}

// Sequences that neither use the pen nor change it: cursor moves and the
// cursor's own look.
bool LeavesPenAlone(std::string_view sequence) {
  if (sequence.size() < 3 || sequence[1] != '[') return false;
  std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  char final = sequence.back();
  if (!parameters.empty() && parameters[0] == '?')
    return (final == 'h' || final == 'l') && (parameters == "?25" || parameters == "?12" || parameters == "?12;25");
  if (!IsNumericParameters(parameters)) return false;
  return std::string_view("ABCDEFGHdf`").find(final) != std::string_view::npos;
}

// Sequences that erase, insert, delete or scroll: the blanks they make take
// the pen's background.
bool MakesBlanks(std::string_view sequence) {
  if (sequence == "\x1bM" || sequence == "\x1b" "D") return true;
  if (sequence.size() < 3 || sequence[1] != '[') return false;
  std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  if (!IsNumericParameters(parameters)) return false;
  return std::string_view("JKXSTLMP@").find(sequence.back()) != std::string_view::npos;
}

// A placing of the cursor (CUP) within the screen.
bool IsPlacing(std::string_view sequence) {
  if (sequence.size() < 3 || sequence[1] != '[' || (sequence.back() != 'H' && sequence.back() != 'f')) return false;
  return IsNumericParameters(sequence.substr(2, sequence.size() - 3));
}

// Saving the window title on its stack, or restoring it from there.
bool SavesOrRestoresTitle(std::string_view sequence) {
  if (sequence.size() < 5 || sequence[1] != '[' || sequence.back() != 't') return false;
  std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  if (!parameters.starts_with("22") && !parameters.starts_with("23")) return false;
  parameters.remove_prefix(2);
  return (parameters.empty() || parameters[0] == ';') &&
         IsNumericParameters(parameters);
}

// Sequences after which the terminal's pen is no longer what was sent: a
// restored cursor brings back the pen saved with it, a reset resets it.
bool UnsettlesPen(std::string_view sequence) {
  return sequence == "\x1b" "8" || sequence == "\x1b" "c" || sequence == "\x1b[!p" || sequence == "\x1b[?1049l" ||
         sequence == "\x1b[?1048l";
}

// The numbers of a control sequence's parameters, 0 for one left out.
struct SequenceNumbers {
  std::array<int, 4> values{};
  std::size_t count = 0;
  std::size_t size() const { return count; }
  int operator[](std::size_t index) const { return values[index]; }
};

// False when the parameters are anything but a few numbers.
bool Numbers(std::string_view parameters, SequenceNumbers& numbers) {
  numbers.count = 0;
  if (parameters.empty()) return true;
  for (;;) {
    std::size_t end = parameters.find(';');
    std::string_view one = parameters.substr(0, end);
    int value = one.empty() ? 0 : Number(one);
    if (value < 0 || numbers.count == numbers.values.size()) return false;
    numbers.values[numbers.count++] = value;
    if (end == std::string_view::npos) return true;
    parameters.remove_prefix(end + 1);
  }
}

// A count or position parameter: left out or 0 means 1.
int CountOf(const SequenceNumbers& numbers, std::size_t index) {
  return index < numbers.size() && numbers[index] > 0 ? numbers[index] : 1;
}

}  // namespace

std::string ShortestMove(int from_row, int from_column, int to_row, int to_column, int columns) {
  auto counted = [](int count, char final) {
    return "\x1b[" + (count > 1 ? std::to_string(count) : std::string()) + final;
  };
  std::string best = "\x1b[" + (to_row > 0 || to_column > 0 ? std::to_string(to_row + 1) : std::string()) +
                     (to_column > 0 ? ";" + std::to_string(to_column + 1) : "") + "H";
  if (from_row < 0 || from_column < 0) return best;
  auto offer = [&best](std::string move) {
    if (move.size() < best.size()) best = std::move(move);
  };
  bool past_the_end = from_column >= columns;
  if (from_row == to_row) {
    if (from_column == to_column) return {};
    if (to_column == 0) offer("\r");
    offer("\x1b[" + std::to_string(to_column + 1) + "G");
    if (!past_the_end && to_column > from_column) offer(counted(to_column - from_column, 'C'));
    if (!past_the_end && to_column < from_column) {
      offer(counted(from_column - to_column, 'D'));
      if (from_column - to_column <= 3) offer(std::string(static_cast<std::size_t>(from_column - to_column), '\b'));
    }
  } else if (from_column == to_column && !past_the_end) {
    offer("\x1b[" + std::to_string(to_row + 1) + "d");
  }
  return best;
}

void TerminalCursor::SetSize(int new_rows, int new_columns) {
  if (new_rows == rows && new_columns == columns) return;
  rows = new_rows;
  columns = new_columns;
  top_ = 0;
  bottom_ = rows - 1;
  Forget();
}

void TerminalCursor::Down() {
  if (row < 0) return;
  // At the bottom of the scrolling region, or of the screen, the text scrolls
  // and the cursor stays.
  if (row != bottom_ && row < rows - 1) ++row;
}

void TerminalCursor::Byte(unsigned char byte) {
  if (columns <= 0) return;
  switch (byte) {
    case '\r': column = 0; return;
    case '\a': case 0x0E: case 0x0F: return;
    case '\b':
      // Just past the last column the cursor still stands on it.
      if (column >= columns) column = -1;
      else if (column > 0) --column;
      return;
    case '\n':
      Down();
      // With the line discipline adding a return, or without: the same column 0.
      if (column != 0) column = -1;
      return;
    default: break;
  }
  if (byte < 0x20 || byte == 0x7F) {
    Forget();
    return;
  }
  // The bytes after the first of a UTF-8 character do not move the cursor.
  if (byte >= 0x80 && byte < 0xC0) return;
  if (column < 0) return;
  if (column >= columns) {
    Down();
    column = 0;
  }
  ++column;
}

void TerminalCursor::Sequence(std::string_view sequence) {
  if (columns <= 0) return;
  if (sequence.size() < 2) {
    Forget();
    return;
  }
  if (sequence.size() == 2) {
    switch (sequence[1]) {
      case '=': case '>': case '7': return;
      case 'D': Down(); return;
      case 'E': Down(); column = 0; return;
      case 'M':
        if (row > 0 && row != top_) --row;
        return;
      default: Forget(); return;
    }
  }
  if (sequence.size() == 3 && (sequence[1] == '(' || sequence[1] == ')')) return;
  if (sequence[1] == ']') return;
  if (sequence.size() < 3 || sequence[1] != '[') {
    Forget();
    return;
  }
  std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  char final = sequence.back();
  if (!parameters.empty() && parameters[0] == '?') {
    if ((final == 'h' || final == 'l') && (parameters == "?25" || parameters == "?12" || parameters == "?12;25" ||
                                            parameters == "?1" || (parameters == "?7" && final == 'h')))
      return;
    Forget();
    return;
  }
  // Switches, erasing, scrolling, inserting and deleting characters, window
  // operations; and insert mode, which moves the cursor as writing over does.
  if (std::string_view("mKJXSTP@t").find(final) != std::string_view::npos) return;
  if ((final == 'h' || final == 'l') && parameters == "4") return;
  SequenceNumbers numbers;
  if (!Numbers(parameters, numbers)) {
    Forget();
    return;
  }
  auto inside = [this] { return row >= top_ && row <= bottom_; };
  switch (final) {
    case 'H': case 'f':
      row = std::min(CountOf(numbers, 0), rows) - 1;
      column = std::min(CountOf(numbers, 1), columns) - 1;
      return;
    case 'd':
      row = std::min(CountOf(numbers, 0), rows) - 1;
      if (column >= columns) column = columns - 1;
      return;
    case 'G': case '`':
      column = std::min(CountOf(numbers, 0), columns) - 1;
      return;
    case 'A':
      if (row >= 0) row = std::max(row - CountOf(numbers, 0), inside() ? top_ : 0);
      if (column >= columns) column = columns - 1;
      return;
    case 'B':
      if (row >= 0) row = std::min(row + CountOf(numbers, 0), inside() ? bottom_ : rows - 1);
      if (column >= columns) column = columns - 1;
      return;
    case 'C':
      if (column >= 0) column = std::min(std::min(column, columns - 1) + CountOf(numbers, 0), columns - 1);
      return;
    case 'D':
      if (column >= 0) column = std::max(std::min(column, columns - 1) - CountOf(numbers, 0), 0);
      return;
    case 'r': {
      int top = CountOf(numbers, 0) - 1;
      int bottom = (numbers.size() > 1 && numbers[1] > 0 ? std::min(numbers[1], rows) : rows) - 1;
      // A region of fewer than two rows is no region; setting one sends the
      // cursor home.
      if (top >= bottom) {
        Forget();
        return;
      }
      top_ = top;
      bottom_ = bottom;
      row = column = 0;
      return;
    }
    default:
      Forget();
      return;
  }
}

std::string WithoutTitleSaving(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t length = bytes[at] == '\x1b' ? SequenceLength(bytes.substr(at)) : 1;
    std::string_view piece = bytes.substr(at, length);
    if (!SavesOrRestoresTitle(piece)) out += piece;
    at += length;
  }
  return out;
}

bool TerminalPen::operator==(const TerminalPen& other) const {
  return known && other.known && foreground == other.foreground && background == other.background &&
         attributes == other.attributes && others == other.others;
}

TerminalPen ApplySwitch(TerminalPen pen, std::string_view parameters) {
  if (parameters.empty()) parameters = "0";
  while (!parameters.empty()) {
    std::string_view one = TakeParameter(parameters);
    int number = Number(one);
    if (one.empty() || number == 0) {
      pen = TerminalPen{true, {}, {}, 0, {}};
    } else if ((number >= 30 && number <= 37) || (number >= 90 && number <= 97) || one.starts_with("38;")) {
      pen.foreground = std::string(one);
    } else if (number == 39) {
      pen.foreground.clear();
    } else if ((number >= 40 && number <= 47) || (number >= 100 && number <= 107) || one.starts_with("48;")) {
      pen.background = std::string(one);
    } else if (number == 49) {
      pen.background.clear();
    } else if (number >= 1 && number <= 9 && number != 6) {
      pen.attributes |= 1u << number;
    } else if (number == 22) {
      pen.attributes &= ~kFaintAndBold;
    } else if (number >= 23 && number <= 29 && number != 26) {
      pen.attributes &= ~(1u << (number - 20));
    } else {
      pen.others.emplace_back(one);
    }
  }
  return pen;
}

std::string PenSwitch(const TerminalPen& from, const TerminalPen& to, bool ansi_switches) {
  if (from == to || !to.known) return {};
  std::vector<std::string> reset = {"0"};
  SwitchesOn(to.attributes, reset);
  reset.insert(reset.end(), to.others.begin(), to.others.end());
  if (!to.foreground.empty()) reset.push_back(to.foreground);
  if (!to.background.empty()) reset.push_back(to.background);
  std::string by_reset = reset.size() == 1 ? std::string("\x1b[m") : Switch(reset);
  unsigned off = from.attributes & ~to.attributes;
  bool to_default = (!from.foreground.empty() && to.foreground.empty()) ||
                    (!from.background.empty() && to.background.empty());
  if (!from.known || from.others != to.others || (!ansi_switches && (off != 0 || to_default))) return by_reset;

  std::vector<std::string> changes;
  unsigned on = from.attributes;
  if (off & kFaintAndBold) {
    changes.push_back("22");
    on &= ~kFaintAndBold;
  }
  for (int bit = 3; bit <= 9; ++bit)
    if (off & (1u << bit)) {
      changes.push_back(std::to_string(20 + bit));
      on &= ~(1u << bit);
    }
  SwitchesOn(to.attributes & ~on, changes);
  if (from.foreground != to.foreground) changes.push_back(to.foreground.empty() ? "39" : to.foreground);
  if (from.background != to.background) changes.push_back(to.background.empty() ? "49" : to.background);
  std::string by_changes = Switch(changes);
  return by_changes.size() < by_reset.size() ? by_changes : by_reset;
}

TerminalPen TerminalOutputFilter::Plain(TerminalPen pen) const {
  if (pen.foreground.empty()) pen.foreground = plain_foreground_;
  if (pen.background.empty()) pen.background = plain_background_;
  return pen;
}

void TerminalOutputFilter::Forget() {
  cursor_.Forget();
  sent_ = TerminalPen{};
  ascii_selected_ = false;
  steady_cursor_ = false;
}

void TerminalOutputFilter::SwitchPen(std::string& out, bool background_only) {
  if (!wanted_.known || sent_ == wanted_) return;
  // Blanks show their background only; without reverse video, underlining or
  // crossing out that is all a space, an erase or a scroll takes from the pen.
  constexpr unsigned kSeenOnBlanks = (1u << 4) | (1u << 7) | (1u << 9);
  if (background_only && sent_.known && sent_.background == wanted_.background &&
      !((sent_.attributes | wanted_.attributes) & kSeenOnBlanks) && sent_.others.empty() && wanted_.others.empty())
    return;
  out += PenSwitch(sent_, wanted_, ansi_switches_);
  sent_ = wanted_;
}

std::string TerminalOutputFilter::Filter(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    char byte = bytes[at];
    if (byte != '\x1b') {
      // Returns and backspaces only move; the bell rings alike in any colour; a
      // line feed may scroll in a blank line, and a space is a blank.
      if (byte != '\r' && byte != '\b' && byte != '\a') SwitchPen(out, byte == '\n' || byte == ' ');
      out += byte;
      cursor_.Byte(static_cast<unsigned char>(byte));
      ++at;
      continue;
    }
    std::string_view sequence = bytes.substr(at, SequenceLength(bytes.substr(at)));
    at += sequence.size();
    if (IsPlacing(sequence) && cursor_.columns > 0) {
      int row = cursor_.row, column = cursor_.column;
      cursor_.Sequence(sequence);
      // From a place not known, the placing in its shortest form.
      std::string move = ShortestMove(row, column, cursor_.row, cursor_.column, cursor_.columns);
      out += move.size() < sequence.size() ? std::string_view(move) : sequence;
      continue;
    }
    cursor_.Sequence(sequence);
    if (SavesOrRestoresTitle(sequence)) continue;
    if (IsSwitch(sequence)) {
      wanted_ = Plain(ApplySwitch(wanted_, sequence.substr(2, sequence.size() - 3)));
      continue;
    }
    if (sequence.size() == 3 && sequence[1] == '(') {
      bool ascii = sequence[2] == 'B';
      if (!(ascii && ascii_selected_)) out += sequence;
      ascii_selected_ = ascii;
      continue;
    }
    // The cursor's steadiness is set with every showing of it; once is enough.
    if (sequence == "\x1b[?12l") {
      if (!steady_cursor_) out += sequence;
      steady_cursor_ = true;
      continue;
    }
    if (!LeavesPenAlone(sequence)) SwitchPen(out, MakesBlanks(sequence));
    out += sequence;
    if (UnsettlesPen(sequence)) sent_ = TerminalPen{};
  }
  return out;
}
