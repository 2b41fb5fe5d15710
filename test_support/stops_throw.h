// Run-time stops as exceptions, for the tests and fuzz targets that look at
// what a stop leaves behind, or at its exit status, without losing the process.
#pragma once

/// Thrown in place of a run-time error stop or the end of the keys, with the
/// exit status the stop would have ended the process with.
struct ProgramStopped {
  int status;
};

/// The stop hook that throws ProgramStopped (SetStopHookForTesting).
[[noreturn]] void ThrowProgramStopped(int status);

/// While one exists, a stop throws ProgramStopped.
class StopsThrow {
 public:
  StopsThrow();
  ~StopsThrow();
  StopsThrow(const StopsThrow&) = delete;
  StopsThrow& operator=(const StopsThrow&) = delete;
};

/// The exit status a stop inside call would end the program with, or 0 when
/// call returns.
template <typename Call>
int StopStatus(Call call) {
  StopsThrow stops_throw;
  try {
    call();
  } catch (const ProgramStopped& stop) {
    return stop.status;
  }
  return 0;
}
