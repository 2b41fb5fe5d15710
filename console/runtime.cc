#include "runtime.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "host.h"
#include "screen.h"
#include "text_io.h"

extern "C" char* program_invocation_short_name;

namespace {

int pending_io_error = 0;
bool io_checks_enabled = true;
bool finished = false;
StopHook stop_hook = nullptr;

// Shows the final screen and restores the terminal; once, whichever way the
// program ends.
void FinishConsole() {
  if (finished) return;
  finished = true;
  if (ConsoleHost* host = TheConsole().host) host->Finish(TheConsole());
  std::fflush(stdout);
}

}  // namespace

void SetUpConsole() {
  static std::unique_ptr<ConsoleHost> host = MakeHost();
  AttachConsole(*host);
  finished = false;
  std::atexit(FinishConsole);
}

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
  if (stop_hook) stop_hook(code);
  FinishConsole();
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(code);
}

void EndOfInput() {
  if (stop_hook) stop_hook(1);
  FinishConsole();
  std::fprintf(stderr, "%s: standard input ended while the program waited for a key\n",
               program_invocation_short_name);
  std::exit(1);
}

void SetStopHookForTesting(StopHook hook) { stop_hook = hook; }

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
