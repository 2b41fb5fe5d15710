// The JSON texts of the run document that the console's core writes itself:
// strings, and the rows of a screen as the piped frame shows them, with their
// colours.
#pragma once

#include <string>
#include <string_view>

#include "console_state.h"

/// A JSON string literal of UTF-8 text, escaped as the run document escapes it:
/// quote and backslash, the control characters (as \b \f \n \r \t or \u00xx);
/// every other byte as it is.
std::string JsonString(std::string_view utf8);

/// Appends the JSON string literal of utf8 to json, escaped as JsonString escapes it.
void AppendJsonString(std::string& json, std::string_view utf8);

/// The rows of a screen as the piped frame writes them: the glyphs of each row
/// in UTF-8, trailing blanks trimmed, as a JSON array of 25 strings.
std::string RowsJson(const ScreenBuffer& screen);

/// The attributes of a screen's cells as the run document's frames hold them:
/// 25 arrays of runs [attribute, count, ...], 80 cells a row.
std::string AttributesJson(const ScreenBuffer& screen);
