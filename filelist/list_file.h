// Lists a text file page by page in a window whose corners, colours and title
// the file's first three lines give.
#pragma once

#include <cstdint>
#include <string>

#include "bounded_string.h"
#include "text_io.h"
#include "textwin.h"

/// The credit window's title for this program, in code page 852.
extern const std::string kListerCreditTitle;

/// The credit window's frame colour for this program.
constexpr std::uint8_t kListerCreditForeground = Yellow;

/// Receives the key of the final wait; never read.
extern std::uint8_t LastKey;

/// WindowTable entry 2, the window the listing goes into.
extern TextWindow& ListWindow;

/// Opens the named file for reading, or standard input for the empty name; true
/// when it opened. A failed open leaves no error pending.
bool OpenListFile(TextFile& file, BoundedString<255> name);

/// Lines per page for a window whose frame spans rows top to bottom: two fewer
/// than its interior, and signed, as the pause rule takes it.
std::int32_t PageLength(std::uint8_t top, std::uint8_t bottom);

/// Asks for a file name until one opens, opens the window the file's header
/// describes and lists the rest of the file in it, pausing after every page.
void ListFile();
