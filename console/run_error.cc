#include "run_error.h"

#include <string_view>

#include "screen.h"

namespace {

int pending_io_error = 0;
bool io_checks_enabled = true;

}  // namespace

std::string LocationText(const SourceLocation& where) {
  // GCC names a function with its return type and parameters; keep the name,
  // which stays the same when the code around it moves.
  std::string_view name = where.function_name();
  if (auto paren = name.find('('); paren != std::string_view::npos) name = name.substr(0, paren);
  if (auto space = name.rfind(' '); space != std::string_view::npos) name = name.substr(space + 1);
  std::string routine(name);
  for (std::string_view hidden = "{anonymous}::"; routine.find(hidden) != std::string::npos;)
    routine.erase(routine.find(hidden), hidden.size());
  // GCC names a function template's instance with its arguments, clang does
  // not; the message is the same whichever compiler built the program.
  if (routine.ends_with('>') && !routine.starts_with("operator")) routine.erase(routine.find('<'));
  return routine;
}

void RunError(int code, SourceLocation where) {
  std::string message = "Runtime error " + std::to_string(code) + " at " + LocationText(where);
  if (TheConsole().host) {
    PutBytes(message);
    PutBytes("\r\n");
  }
  EndProgram(code, message);
}

void SetIoError(int code) {
  if (pending_io_error == 0) pending_io_error = code;
}

bool IoErrorPending() { return pending_io_error != 0; }

int IoResult() {
  int result = pending_io_error;
  pending_io_error = 0;
  return result;
}

void CheckIo(SourceLocation where) {
  if (io_checks_enabled && pending_io_error != 0) RunError(IoResult(), where);
}

IoChecksSuspended::IoChecksSuspended() : was_enabled_(io_checks_enabled) { io_checks_enabled = false; }

IoChecksSuspended::~IoChecksSuspended() { io_checks_enabled = was_enabled_; }
