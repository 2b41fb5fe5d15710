// The two ends of the console that lie outside the program: where keys come from
// and where the screen is shown.
#pragma once

#include <memory>
#include <optional>

#include "console_state.h"

/// Where the console's keys come from and where its screen goes. Abstract so that
/// tests can script the keys and read the screen in-process.
/// A host whose write fails calls RunError(kWriteError) (101) and writes no more; safe even inside Present and Finish.
class ConsoleHost {
 public:
  virtual ~ConsoleHost() = default;

  /// Brings what the user sees up to date with the console; called whenever the
  /// program starts to wait for a key or a line.
  virtual void Present(const Console& console) = 0;

  /// Waits for the next key press; nothing once the input has ended for good.
  virtual std::optional<Key> NextKey(const Console& console) = 0;

  /// Sounds the bell.
  virtual void Beep() = 0;

  /// Waits the given number of milliseconds with the screen shown.
  virtual void Sleep(const Console& console, int milliseconds) = 0;

  /// Shows the final screen and gives the user's terminal back; called once as
  /// the program ends, whichever way it ends.
  virtual void Finish(const Console& console) = 0;
};

/// The host that fits this process. Each edition links one definition, its host
/// choice (hosts/CMakeLists.txt): the native programs the terminal host when
/// standard input and output are terminals it can drive, otherwise the piped
/// host; the recording builds the recording host; the web edition the page.
std::unique_ptr<ConsoleHost> MakeHost();
