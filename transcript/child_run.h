// Runs a recording build of a program as a child process.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "transcript.h"

/// Takes the child's standard output piece by piece as it comes; false stops
/// the run, and the child with it.
using OutputSink = std::function<bool(std::string_view bytes)>;

/// How many bytes of the child's standard error ProgramEnd::messages keeps;
/// everything it writes still passes on to ours.
constexpr std::size_t kMaxKeptMessages = 64 * 1024;

/// Runs the program at path in the current directory with this process's
/// standard input, handing its standard output to sink as it comes and passing
/// its standard error on to ours; how it ended, or nothing with why in error
/// when it cannot start. While it runs, a TERM, HUP or INT that this process
/// gets is passed on to the child, which is also killed should this process
/// die first; a second such signal ends this process at once.
std::optional<ProgramEnd> RunChild(const std::string& path, const OutputSink& sink, std::string& error);
