// The run document: a run's frames and steps as one JSON text, written by the
// transcript tool and by the page alike, so both give the same bytes for the
// same run. Its strings and screen rows are the core's (json_text.h).
#pragma once

#include <string>
#include <string_view>

#include "console_state.h"
#include "json_text.h"
#include "steps.h"

/// One frame of the run document: its rows, their attributes as runs
/// [attribute, count, ...] (80 cells a row), the cursor (null unless shown)
/// and whether it is the final screen.
std::string FrameJson(const ScreenBuffer& screen, int cursor_x, int cursor_y, bool cursor_shown, bool end);

/// One step of the run document, frame the number of frames written before it;
/// ticks 0 leaves that field out, no facts the facts.
std::string StepJson(const StepRecord& step, long frame);
