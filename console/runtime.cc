/*
 * Restarts the console without leftover keyboard input or pending error.
 */
#include "runtime.h"

#include "text_io.h"

void AttachConsole(ConsoleHost& host) {
  StartConsole(host);
  TextFile& keyboard = KeyboardInput();
  keyboard.buffer.clear();
  keyboard.position = 0;
  IoResult();
}
