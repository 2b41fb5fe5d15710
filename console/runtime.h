// The run-time conventions every program shares: the pending input/output error,
// the run-time error stop and the ways a program ends.
#pragma once

#include <cstdint>
#include "source_location.h"
#include <string>

/// Sets up the console on the host that fits this process and makes every way
/// out of the program show the final screen and restore the terminal. The first
/// statement of every main routine.
void SetUpConsole();

/// Stops the program: writes "Runtime error " + code + " at " + the failing
/// routine and a line end on the console, shows the final screen, repeats the
/// message on standard error and exits with the code as status.
[[noreturn]] void RunError(int code, SourceLocation where = SourceLocation::current());

/// Ends the program because its keys ran out: final screen, a line on standard
/// error, exit status 1.
[[noreturn]] void EndOfInput();

/// The run time's input/output error codes for a read and a write that failed.
constexpr int kReadError = 100;
constexpr int kWriteError = 101;

/// Makes an input/output error pending, unless one is pending already.
void SetIoError(int code);

/// True while an input/output error is pending; input and output then do nothing.
bool IoErrorPending();

/// Takes the pending input/output error (0 for none) and clears it.
int IoResult();

/// The input/output check after each input or output statement: stops the
/// program with the pending error's code unless the program takes results itself.
void CheckIo(SourceLocation where = SourceLocation::current());

/// While one exists, the program takes the input/output results itself with
/// IoResult and errors do not stop it.
class IoChecksSuspended {
 public:
  IoChecksSuspended();
  ~IoChecksSuspended();
  IoChecksSuspended(const IoChecksSuspended&) = delete;
  IoChecksSuspended& operator=(const IoChecksSuspended&) = delete;

 private:
  bool was_enabled_;
};

/// For fuzzing and tests only: a routine that RunError and EndOfInput call with
/// the exit status instead of ending the process. It must not return (it may
/// throw); null restores the normal stop.
using StopHook = void (*)(int status);
void SetStopHookForTesting(StopHook hook);

/// A readable name for a place in the code: the routine it lies in.
std::string LocationText(const SourceLocation& where);
