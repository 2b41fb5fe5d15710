// The run document: a run's frames and steps as one JSON text, written by the
// transcript tool and by the page alike, so both give the same bytes for the
// same run.
#pragma once

#include <string>
#include <string_view>

#include "screen.h"

/// A JSON string literal of UTF-8 text, escaped as the run document escapes it:
/// quote and backslash, the control characters (as \b \f \n \r \t or \u00xx);
/// every other byte as it is.
std::string JsonString(std::string_view utf8);

/// The rows of a screen as the piped frame writes them: the glyphs of each row
/// in UTF-8, trailing blanks trimmed, as a JSON array of 25 strings.
std::string RowsJson(const ScreenBuffer& screen);

/// One frame of the run document; the cursor is null unless shown.
std::string FrameJson(const ScreenBuffer& screen, int cursor_x, int cursor_y, bool cursor_shown, bool end);

/// One step of the run document; ticks 0 leaves the field out.
std::string StepJson(std::string_view label, long frame, long ticks, std::string_view globals_json,
                     std::string_view heap_json);
