#include "runtime.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host.h"
#include "piped_host.h"
#include "terminal_host.h"
#include "text_io.h"

extern "C" char* program_invocation_short_name;

namespace {

// The terminal host when standard input and output are terminals it can
// drive, otherwise the piped host.
std::unique_ptr<ConsoleHost> MakeHost() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    std::string why_not;
    if (std::unique_ptr<TerminalHost> terminal = TerminalHost::Open(stdin, stdout, why_not)) return terminal;
    std::fprintf(stderr, "%s: %s; the screen follows as plain text frames\n", program_invocation_short_name,
                 why_not.c_str());
  }
  return std::make_unique<PipedHost>(stdin, stdout);
}

}  // namespace

void SetUpConsole() {
  static std::unique_ptr<ConsoleHost> host = MakeHost();
  AttachConsole(*host);
  std::atexit(FinishConsole);
}

void AttachConsole(ConsoleHost& host) {
  StartConsole(host);
  TextFile& keyboard = KeyboardInput();
  keyboard.buffer.clear();
  keyboard.position = 0;
  IoResult();
}
