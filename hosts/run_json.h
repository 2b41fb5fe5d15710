// The run document: a run's frames and steps as one JSON text, written by the
// transcript tool and by the page alike, so both give the same bytes for the
// same run. Its strings and screen rows are the core's (json_text.h).
#pragma once

#include <string>
#include <string_view>

#include "console_state.h"
#include "json_text.h"

/// One frame of the run document; the cursor is null unless shown.
std::string FrameJson(const ScreenBuffer& screen, int cursor_x, int cursor_y, bool cursor_shown, bool end);

/// One step of the run document; ticks 0 leaves the field out.
std::string StepJson(std::string_view label, long frame, long ticks, std::string_view globals_json,
                     std::string_view heap_json);
