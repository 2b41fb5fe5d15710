// The window demonstration: five screens that write into the credit window, lay
// three coloured windows over one another, bring a covered one back, clear one,
// take one off and read back a window's state.
#pragma once

#include <cstdint>
#include <string>

#include "bounded_string.h"
#include "textwin.h"

/// The credit window's title for this program, in code page 852.
extern const std::string kDemoCreditTitle;

/// The credit window's frame colour for this program.
constexpr std::uint8_t kDemoCreditForeground = LightGray;

/// Receives the code of every key wait; never read.
extern std::uint8_t LastKey;

/// A cursor value formatted in four positions.
extern BoundedString<255> NumberText;

/// WindowTable entry 2, titled "Fontos ablak".
extern TextWindow& RedWindow;

/// WindowTable entry 3, titled "Kékes ablak".
extern TextWindow& BlueWindow;

/// WindowTable entry 4, titled "Zöld a fü".
extern TextWindow& GreenWindow;

/// Waits for one key press, taking both codes of an extended key, so that any
/// press ends exactly one wait.
std::uint8_t ReadFullKey();

/// The demonstration's screens, from the text in the credit window to the
/// cleared screen at the end; the window unit must have started.
void RunWindowDemo();
