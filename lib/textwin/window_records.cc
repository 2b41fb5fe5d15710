#include "window_records.h"

#include "json_text.h"

namespace {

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
  out.EndRecord();
  out.EndRecord();
}

}  // namespace

void DescribeWindows(ValueWriter& globals, std::initializer_list<std::pair<const char*, const TextWindow*>> names) {
  globals.Name("WindowTable").BeginArray(0);
  for (const TextWindow& window : WindowTable) DescribeWindow(globals, window);
  globals.EndArray();
  globals.Name("StartScreen").Number(&StartScreen - WindowTable.data());
  globals.Name("CreditWindow").Number(&CreditWindow - WindowTable.data());
  for (auto [name, window] : names) globals.Name(name).Number(window - WindowTable.data());
}
