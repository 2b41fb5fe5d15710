// One frame of a run as a standalone SVG picture.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "transcript.h"

/// Width and height of one character cell in the picture, in pixels.
constexpr int kCellWidth = 10, kCellHeight = 19;

/// Frame index (0-based) of the run as SVG: the background runs as rectangles,
/// one <text> per row, 25 in row order, each glyph placed at its own cell so
/// that the grid holds in whatever font the viewer has; the cursor as a bar
/// under its cell; after the last frame a <desc class="end"> on how the run ended.
std::string SvgFrame(const Transcript& transcript, std::size_t index);

/// The picture's beginning, which only the end of the run can tell: the SVG
/// element, the title naming frame index (0-based) of count and, on the last
/// picture, the end of the run.
std::string SvgHead(std::string_view program, std::size_t index, std::size_t count, const ProgramEnd* end);

/// The rest of the picture, which the frame alone gives: the style, the
/// backgrounds, the rows and the cursor.
std::string SvgBody(const FrameRecord& frame);
