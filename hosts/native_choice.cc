// The native programs' host choice: the terminal when there is one to drive,
// plain text frames otherwise.
#include "console_host.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "piped_host.h"
#include "terminal_host.h"

extern "C" char* program_invocation_short_name;

std::unique_ptr<ConsoleHost> MakeHost() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    std::string why_not;
    if (std::unique_ptr<TerminalHost> terminal = TerminalHost::Open(stdin, stdout, why_not)) return terminal;
    std::fprintf(stderr, "%s: %s; the screen follows as plain text frames\n", program_invocation_short_name,
                 why_not.c_str());
  }
  return std::make_unique<PipedHost>(stdin, stdout);
}
