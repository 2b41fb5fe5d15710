#include "heapdemo_steps.h"

#include "free_list.h"
#include "variables.h"

void DescribeHeapdemo(ValueWriter& globals, ValueWriter&) {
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
  const std::pair<const char*, CellNumber> variables[] = {{"a", a}, {"b", b}, {"c", c}, {"d", d}, {"e", e}};
  for (auto [name, cell] : variables) globals.Name(name).Number(cell);
}
