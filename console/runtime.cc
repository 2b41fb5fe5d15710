#include "runtime.h"

#include <cstdlib>
#include <memory>

#include "host.h"
#include "text_io.h"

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
