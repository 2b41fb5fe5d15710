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
StopHook stop_hook = nullptr;

enum class Ending { kRunning, kFinishing, kFinished };
Ending ending = Ending::kRunning;
// What a stop will write on standard error once the console is finished.
std::string stop_message;

// Shows the final screen and restores the terminal; once, whichever way the
// program ends.
void FinishConsole() {
  if (ending != Ending::kRunning) return;
  ending = Ending::kFinishing;
  if (ConsoleHost* host = TheConsole().host) host->Finish(TheConsole());
  std::fflush(stdout);
  ending = Ending::kFinished;
}

// Ends the process: the final screen first, so that the message stands below
// it on a restored terminal. A stop met while the console finishes (the final
// screen could not be written) ends the process on the spot, with the message
// of the stop that was finishing first: the host must not be asked again, and
// exit may already be running.
[[noreturn]] void EndProgram(int status, const std::string& message) {
  if (stop_hook) stop_hook(status);
  if (ending == Ending::kFinishing) {
    std::fprintf(stderr, "%s%s\n", stop_message.c_str(), message.c_str());
    std::fflush(stderr);
    std::_Exit(status);
  }
  stop_message = message + "\n";
  FinishConsole();
  std::fputs(stop_message.c_str(), stderr);
  std::exit(status);
}

}  // namespace

void SetUpConsole() {
  static std::unique_ptr<ConsoleHost> host = MakeHost();
  AttachConsole(*host);
  ending = Ending::kRunning;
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

void EndOfInput() {
  EndProgram(1, std::string(program_invocation_short_name) +
                    ": standard input ended while the program waited for a key");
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
