/*
 * Writes the window table as structured values and tells each window operation as a sentence in
 * Hungarian and in English. DescribeWindows writes the state as it stands, while TellWindows tells
 * what a step did by setting the live records against the copies in shown that its previous call
 * left. Say must therefore run before TellWindows overwrites those copies. Windows are identified
 * by their position in WindowTable, so every pointer handed in through names must point at an
 * element of that table.
 */
#include "window_records.h"

#include <string>

#include "codepage.h"
#include "json_text.h"

namespace {

// The position is the colour number, so the order is fixed: entry 4 is "Red" and entry 15 "White".
constexpr const char* kColorNames[] = {"Black",    "Blue",         "Green",    "Cyan",      "Red",        "Magenta",
                                       "Brown",    "LightGray",    "DarkGray", "LightBlue", "LightGreen", "LightCyan",
                                       "LightRed", "LightMagenta", "Yellow",   "White"};

void DescribeWindow(ValueWriter& out, const TextWindow& window) {
  out.BeginRecord("TextWindow");
  out.Name("Left").Number(window.Left);
  out.Name("Top").Number(window.Top);
  out.Name("Right").Number(window.Right);
  out.Name("Bottom").Number(window.Bottom);
  out.Name("Title").Text(window.Title.str());
  out.Name("Background").Number(window.Background);
  out.Name("Foreground").Number(window.Foreground);
  out.Name("Active").Boolean(window.Active);
  out.Name("CursorX").Number(window.CursorX);
  out.Name("CursorY").Number(window.CursorY);
  out.Name("Image").BeginRecord("ScreenImage");
  out.Name("rows").Json(RowsJson(window.Image));
  out.Name("attrs").Json(AttributesJson(window.Image));
  out.EndRecord();
  out.EndRecord();
}

// The records as the last step showed them (cursors and flags; the images are
// the screens' and are not told in words).
struct ShownWindow {
  bool active = false;
  std::uint8_t cursor_x = 0, cursor_y = 0;
};
// Zeroed at start, so the first step told has cursors coming from (0,0). One copy for each table
// entry, under the same index.
ShownWindow shown[kWindowCount];

// The two fixed names are tried first, so an entry of names spelled the same would not be reached.
// An unknown name gives null, on which Say stays silent.
const TextWindow* Named(std::string_view name, WindowNames names) {
  if (name == "StartScreen") return &StartScreen;
  if (name == "CreditWindow") return &CreditWindow;
  for (auto [named, window] : names)
    if (name == named) return window;
  return nullptr;
}

// The distance from the first element is the index, counted from 0: the third record gives 2. It
// holds only for a window inside WindowTable; a copy of a record would give a meaningless number.
std::size_t Entry(const TextWindow& window) { return static_cast<std::size_t>(&window - WindowTable.data()); }

std::string Rectangle(const TextWindow& window) {
  return "(" + std::to_string(window.Left) + "," + std::to_string(window.Top) + ")–(" + std::to_string(window.Right) +
         "," + std::to_string(window.Bottom) + ")";
}

// std::to_string promotes the bytes to int, so 3 and 7 come out as "(3,7)" and not as characters.
std::string Cursor(std::uint8_t x, std::uint8_t y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

void WriteNames(ValueWriter& facts, WindowNames names) {
  facts.Name("Names").BeginMap();
  facts.Name("Colors").BeginList();
  for (const char* colour : kColorNames) facts.Utf8Text(colour);
  facts.EndList();
  facts.Name("Windows").BeginList();
  for (const TextWindow& window : WindowTable) {
    const char* name = &window == &StartScreen ? "StartScreen" : &window == &CreditWindow ? "CreditWindow" : nullptr;
    // The loop runs on after a match, so the last matching entry wins, and a name from the program
    // replaces StartScreen or CreditWindow for the same record.
    for (auto [named, entry] : names)
      if (entry == &window) name = named;
    // A nameless entry still writes a null, which keeps each position in the list equal to the
    // table index.
    if (name)
      facts.Utf8Text(name);
    else
      facts.Null();
  }
  facts.EndList();
  facts.EndMap();
}

void Say(const StepCall& call, StepTelling& telling, WindowNames names) {
  std::string head = call.Label() + ": ";
  std::string name = call.ArgumentText(0);
  const TextWindow* window = Named(name, names);
  // Steps whose first argument names no window, such as those of other units, end here without a
  // sentence.
  if (window == nullptr) return;
  // Still the state after the previous step, whereas *window already holds the result of this one.
  const ShownWindow& before = shown[Entry(*window)];
  std::string cursor =
      "kurzor " + Cursor(before.cursor_x, before.cursor_y) + " → " + Cursor(window->CursorX, window->CursorY);
  std::string cursor_en =
      "cursor " + Cursor(before.cursor_x, before.cursor_y) + " → " + Cursor(window->CursorX, window->CursorY);
  if (call.Is("Letrehoz")) {
    std::string title = GlyphsUtf8(window->Title.str());
    telling.Say(
        {head, "a ", name, " rekordja (a táblázat ", std::to_string(Entry(*window)), ". eleme) a ", Rectangle(*window),
         " téglalapot kapja, háttere ", ColorName(window->Background), ", betűi ", ColorName(window->Foreground),
         ", címe „", title, "”; kerete a saját Image-ébe rajzolódik, a képernyő nem változik."},
        {head, "the record of ", name, " (entry ", std::to_string(Entry(*window)), " of the table) gets the rectangle ",
         Rectangle(*window), ", background ", ColorName(window->Background), ", text ", ColorName(window->Foreground),
         ", title \"", title, "\"; its frame is drawn into its own Image, the screen stays as it was."});
  } else if (call.Is("Kirajzol")) {
    // The second argument is used only as text; it is not looked up, so it appears just as the
    // call gives it.
    std::string save = call.ArgumentText(1);
    telling.Say({head, "a képernyő a ", save, " Image-ébe mentődik, a ", name, " a ", Rectangle(*window),
                 " helyen a képernyőre kerül, és a belseje lesz a konzol ablaka; Active = igaz."},
                {head, "the screen is saved into the Image of ", save, ", ", name, " is put on the screen at ",
                 Rectangle(*window), " and its interior becomes the console's window; Active = true."});
  } else if (call.Is("BeleIr")) {
    telling.Say({head, "a szöveg és egy sorvége a ", name, " belsejébe íródik; ", cursor, "."},
                {head, "the text and a line end are written inside ", name, "; ", cursor_en, "."});
  } else if (call.Is("Torol")) {
    telling.Say({head, "a ", name, " belseje üres lesz a háttere színével; ", cursor, "."},
                {head, "the interior of ", name, " is cleared in its background colour; ", cursor_en, "."});
  } else if (call.Is("Levesz")) {
    std::string under = call.ArgumentText(1);
    telling.Say({head, "a képernyő a ", name, " Image-ébe mentődik, a helye feketére törlődik, és a ", under,
                 " kerül elő; Active = hamis."},
                {head, "the screen is saved into the Image of ", name, ", its place is blanked in black and ", under,
                 " is shown; Active = false."});
  }
}

}  // namespace

// The range is checked before indexing, so -1 or 16 gives "?" instead of a read outside the table.
const char* ColorName(int colour) { return colour >= 0 && colour < 16 ? kColorNames[colour] : "?"; }

void DescribeWindows(ValueWriter& globals, WindowNames names) {
  globals.Name("WindowTable").BeginArray(0);
  for (const TextWindow& window : WindowTable) DescribeWindow(globals, window);
  globals.EndArray();
  // Written as an index, not as a second copy of the record; it refers to the zero-based entries
  // of the array just written.
  globals.Name("StartScreen").Number(&StartScreen - WindowTable.data());
  globals.Name("CreditWindow").Number(&CreditWindow - WindowTable.data());
  for (auto [name, window] : names) globals.Name(name).Number(window - WindowTable.data());
}

void TellWindows(const StepCall& call, StepTelling& telling, WindowNames names) {
  // The name lists go out only with this step.
  if (call.Is("SetUpConsole")) WriteNames(telling.Facts(), names);
  Say(call, telling, names);
  // Every record is copied, whichever window the step named and even if nothing was said, so that
  // a change made now is not told as part of a later step.
  for (std::size_t i = 0; i < kWindowCount; ++i)
    shown[i] = {WindowTable[i].Active, WindowTable[i].CursorX, WindowTable[i].CursorY};
}
