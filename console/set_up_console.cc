// Apart from the rest of the run time: only the programs' main routines call
// it, and it alone needs MakeHost, which the edition's host choice defines.
// The in-process tests link no host choice and never pull this in.
#include <cstdlib>
#include <memory>

#include "console_host.h"
#include "runtime.h"
#include "text_io.h"

void SetUpConsole() {
  static std::unique_ptr<ConsoleHost> host = MakeHost();
  AttachConsole(*host);
  std::atexit(FinishConsole);
}
