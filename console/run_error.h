// The run-time error stop and the pending input/output error whose check leads
// to it. Built on the console (screen.h), which shows the stop's message and
// ends the program.
#pragma once

#include <string>

#include "source_location.h"

/// The run time's input/output error codes for a read and a write that failed.
constexpr int kReadError = 100;
constexpr int kWriteError = 101;

/// Stops the program: writes "Runtime error " + code + " at " + the failing
/// routine and a line end on the console, shows the final screen, repeats the
/// message on standard error and exits with the code as status. Safe to call
/// from a host that is showing a screen or finishing (EndProgram).
[[noreturn]] void RunError(int code, SourceLocation where = SourceLocation::current());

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

/// A readable name for a place in the code: the routine it lies in.
std::string LocationText(const SourceLocation& where);
