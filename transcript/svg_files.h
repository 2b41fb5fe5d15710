// The SVG pictures of a run written into a folder as one complete set.
#pragma once

#include <string>

#include "transcript.h"

/// The file name of frame index (0-based): "weekdays-001.svg", with more digits
/// past 999 frames.
std::string SvgFileName(const std::string& program, std::size_t index, std::size_t count);

/// Creates the folder when missing and makes sure a file can be written in it;
/// false, with why in error, when not.
bool PrepareSvgFolder(const std::string& folder, std::string& error);

/// Writes every frame's picture into the folder; each is written under a
/// temporary name first, and only when all are written do they take their
/// names, so a failure leaves none of this run behind. Pictures of the same
/// program with higher numbers, left from a longer run, are removed so that
/// the folder holds this run alone.
bool WriteSvgFiles(const std::string& folder, const Transcript& transcript, std::string& error);
