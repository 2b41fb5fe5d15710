#include "filelist_steps.h"

#include "list_file.h"
#include "window_records.h"

void DescribeFilelist(ValueWriter& globals, ValueWriter&) {
  DescribeWindows(globals, {{"ListWindow", &ListWindow}});
  globals.Name("LastKey").Number(LastKey);
}
