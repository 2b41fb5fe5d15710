/*
 * Reports the cell table after a step and puts into words, in Hungarian and English, what the step
 * changed. DescribeHeapdemo writes the current globals. TellHeapdemo has Say compare those globals
 * with the snapshot in shown, then writes the chain and the held cells as facts and takes a new
 * snapshot. The snapshot must be replaced last: a freed variable is already 0 by then, and its old
 * cell number survives only there.
 */
#include "heapdemo_steps.h"

#include <array>
#include <string>
#include <utility>

#include "free_list.h"
#include "variables.h"

namespace {

const std::pair<const char*, const CellNumber*> kVariables[] = {{"a", &a}, {"b", &b}, {"c", &c}, {"d", &d}, {"e", &e}};

// What the last step showed, to say what the next one changed.
struct Shown {
  std::array<Cell, kCellCount> cells{};
  CellNumber free_head = 0;
  std::array<CellNumber, 5> variables{};
};
Shown shown;

// Cells are numbered from 1, so cell must be 1 to kCellCount; 0 would index far outside the array.
CellNumber NextOf(const std::array<Cell, kCellCount>& cells, CellNumber cell) { return cells[cell - 1].Next; }

// The free cells from the head, as the links give them; at most every cell once.
std::string ChainText(CellNumber head, const std::array<Cell, kCellCount>& cells, ValueWriter* numbers) {
  std::string text;
  int guard = 0;
  // Ends at link 0, at a number beyond the table or after ten cells, so a chain that loops back on
  // itself still stops.
  for (CellNumber cell = head; cell != 0 && cell <= kCellCount && ++guard <= kCellCount; cell = NextOf(cells, cell)) {
    text += std::to_string(cell) + ":";
    // Filling the writer's open list on the same walk keeps the list and the text in agreement; a
    // null writer leaves the text alone.
    if (numbers) numbers->Number(cell);
  }
  return text + "SEHOVA";
}

// The position left in *index is also the variable's slot in shown.variables; an unknown name
// returns null and leaves *index as it was.
const CellNumber* Variable(std::string_view name, std::size_t* index) {
  for (std::size_t i = 0; i < std::size(kVariables); ++i)
    if (name == kVariables[i].first) {
      *index = i;
      return kVariables[i].second;
    }
  return nullptr;
}

std::string Arrow(int from, int to) { return std::to_string(from) + " → " + std::to_string(to); }

void Say(const StepCall& call, StepTelling& telling) {
  std::string head = call.Label() + ": ";
  if (call.Is("InitFreeList")) {
    telling.Say({head, "a tíz cella egy láncba fűzve, 1-től 10-ig; FreeHead = 1."},
                {head, "the ten cells chained, 1 to 10; FreeHead = 1."});
    return;
  }
  std::size_t index = 0;
  const CellNumber* variable = Variable(call.ArgumentText(0), &index);
  if (variable == nullptr) return;
  std::string name = call.ArgumentText(0);
  // FreeCell has already set the variable to 0, so the cell it held has to come from the snapshot.
  CellNumber before = shown.variables[index];
  if (call.Is("AllocateCell")) {
    if (*variable == 0) {
      telling.Say({head, "nincs szabad cella, ", name, " értéke 0, a lánc üres marad."},
                  {head, "no cell is free: ", name, " becomes 0 and the chain stays empty."});
      return;
    }
    std::string cell = std::to_string(*variable);
    telling.Say(
        {head, name, " megkapja a lánc első celláját (", cell, "); FreeHead ", Arrow(shown.free_head, FreeHead), "."},
        {head, name, " takes the chain's first cell, cell ", cell, "; FreeHead ", Arrow(shown.free_head, FreeHead),
         "."});
  } else if (call.Is("FreeCell")) {
    if (before == 0) {
      telling.Say({head, name, " nem tart cellát (0), a lánc nem változik."},
                  {head, name, " holds no cell (0): the chain stays as it was."});
      return;
    }
    std::string cell = std::to_string(before);
    // An empty chain has no last cell whose link could change, and NextOf must not be given 0.
    if (shown.free_head == 0) {
      telling.Say({head, "a lánc üres volt: ", HungarianArticle(before), " ", cell,
                   ". cella lesz az egyetlen szabad cella, FreeHead ", Arrow(0, FreeHead), "; ", name, " ",
                   Arrow(before, 0), "."},
                  {head, "the chain was empty: cell ", cell, " becomes its only cell, FreeHead ", Arrow(0, FreeHead),
                   "; ", name, " ", Arrow(before, 0), "."});
      return;
    }
    CellNumber last = shown.free_head;
    // Walks the snapshot's links, because in Cells the old last link already names the freed cell.
    // With head 4 and cells 4 to 10 chained, last ends at 10, and freeing cell 3 reads as cell
    // 10's Next 0 → 3.
    for (int guard = 0; NextOf(shown.cells, last) != 0 && ++guard <= kCellCount;) last = NextOf(shown.cells, last);
    std::string link = std::to_string(last);
    telling.Say(
        {head, HungarianArticle(before), " ", cell, ". cella a szabad lánc végére kerül (", HungarianArticle(last), " ",
         link, ". cella Next-je ", Arrow(0, before), "), ", name, " ", Arrow(before, 0), "."},
        {head, "cell ", cell, " goes to the end of the free chain (cell ", link, "'s Next ", Arrow(0, before), "), ",
         name, " ", Arrow(before, 0), "."});
  }
}

}  // namespace

void DescribeHeapdemo(ValueWriter& globals, ValueWriter&) {
  // Base 1 makes the array's indices the cell numbers that Next and FreeHead use.
  globals.Name("Cells").BeginArray(1);
  for (const Cell& cell : Cells) {
    globals.BeginRecord("Cell");
    globals.Name("Payload").BeginArray(1);
    for (std::uint8_t byte : cell.Payload) globals.Number(byte);
    globals.EndArray();
    globals.Name("Next").Number(cell.Next);
    globals.EndRecord();
  }
  globals.EndArray();
  globals.Name("FreeHead").Number(FreeHead);
  for (auto [name, cell] : kVariables) globals.Name(name).Number(*cell);
}

void TellHeapdemo(const StepCall& call, StepTelling& telling) {
  // Must come before shown is overwritten below, or every before and after would be equal.
  Say(call, telling);
  ValueWriter& facts = telling.Facts();
  facts.Name("FreeChain").BeginList();
  std::string chain = ChainText(FreeHead, Cells, &facts);
  facts.EndList();
  facts.Name("FreeChainText").Utf8Text(chain);
  facts.Name("Held").BeginMap();
  for (auto [name, cell] : kVariables)
    if (*cell != 0) facts.Name(name).Number(*cell);
  facts.EndMap();
  shown.cells = Cells;
  shown.free_head = FreeHead;
  for (std::size_t i = 0; i < std::size(kVariables); ++i) shown.variables[i] = *kVariables[i].second;
}
