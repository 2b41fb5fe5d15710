#include "list_file.h"

#include "codepage.h"
#include "runtime.h"
#include "screen.h"
#include "steps.h"
#include "window_records.h"

const std::string kListerCreditTitle = "Készítette: Miront Vidra"_cp;

std::uint8_t LastKey;
TextWindow& ListWindow = WindowTable[2];

namespace {

constexpr std::size_t kMaxLine = 255;

// Of each header number only its low eight bits count: 259 acts as 3, -1 as 255.
std::uint8_t LowByte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// Reads one header line of integers and passes over the rest of it; the line's
// reads are checked together, once it has been passed over.
template <std::size_t N>
void ReadHeaderNumbers(TextFile& file, std::uint8_t* const (&targets)[N]) {
  {
    IoChecksSuspended together;
    for (std::uint8_t* target : targets) *target = LowByte(ReadInteger(file));
    SkipLine(file);
  }
  CheckIo();
}

// Reads one line of at most 255 characters and passes over the rest of it.
BoundedString<kMaxLine> ReadWholeLine(TextFile& file) {
  std::string text;
  {
    IoChecksSuspended together;
    text = ReadString(file, kMaxLine);
    SkipLine(file);
  }
  CheckIo();
  return text;
}

}  // namespace

bool OpenListFile(TextFile& file, BoundedString<255> name) {
  IoChecksSuspended taken_here;
  OpenText(file, name);
  return IoResult() == 0;
}

std::int32_t PageLength(std::uint8_t top, std::uint8_t bottom) { return bottom - top - 3; }

void ListFile() {
  TextFile file;
  BoundedString<255> name;
  do {
    STEP(BeleIr(CreditWindow, "A listázandó file neve: "_cp));
    name = ReadWholeLine(KeyboardInput());
  } while (!OpenListFile(file, name));

  std::uint8_t Left, Top, Right, Bottom, Background, Foreground;
  ReadHeaderNumbers(file, {&Left, &Top, &Right, &Bottom});
  ReadHeaderNumbers(file, {&Background, &Foreground});
  BoundedString<kMaxLine> title = ReadWholeLine(file);

  STEP_AS(Letrehoz(ListWindow, Left, Top, Right, Bottom, Background, Foreground, title), "Letrehoz", "ListWindow",
          Left, Top, Right, Bottom, ColorName(Background), ColorName(Foreground), StepText(title.str()));
  STEP(Kirajzol(ListWindow, CreditWindow));

  std::int32_t page_length = PageLength(Top, Bottom);
  std::int32_t LineCount = 0;
  while (!EndOfFile(file)) {
    ++LineCount;
    BoundedString<kMaxLine> line = ReadWholeLine(file);
    STEP_AS(BeleIr(ListWindow, line), "BeleIr", "ListWindow", StepText(line.str()), StepFact("LineCount", LineCount),
            StepFact("PageLength", page_length));
    // A header with Bottom three rows below Top leaves no page at all.
    if (page_length == 0) RunError(200);
    if (LineCount % page_length == 0) {
      STEP(BeleIr(ListWindow, "Nyomj egy gombot a folytatáshoz!"_cp));
      [[maybe_unused]] std::uint8_t pause_key = WaitKey();
      LineCount = 0;
    }
  }
  CloseText(file);
}
