// A run as one self-contained HTML page: one frame at a time on screen, every
// frame on paper.
#pragma once

#include <string>

#include "transcript.h"

/// The whole page: each frame a "frame" element of 25 "row" elements in the
/// console's colours, after the last frame an "end" element saying how the
/// program ended; buttons and the arrow keys step through the frames.
std::string HtmlPage(const Transcript& transcript);
