// The host for a user's own terminal: the console's screen drawn at the
// top-left of the terminal, and the keyboard read key by key.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "console_host.h"
#include "terminal_renderer.h"

/// Serves the console on an interactive terminal: keeps a copy of what the
/// terminal shows and sends only the cells that changed whenever the program
/// waits, and gives the terminal back exactly as it was, with the last screen
/// left readable, however the program ends.
class TerminalHost : public ConsoleHost {
 public:
  /// Takes over the terminal behind input and output (the type named by TERM),
  /// or gives nothing and a short reason in why_not when it cannot be driven.
  static std::unique_ptr<TerminalHost> Open(std::FILE* input, std::FILE* output, std::string& why_not);

  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void Present(const Console& console) override;
  std::optional<Key> NextKey(const Console& console) override;
  void Beep() override;
  void Sleep(const Console& console, int milliseconds) override;
  void Finish(const Console& console) override;

 private:
  struct Terminal;
  explicit TerminalHost(std::unique_ptr<Terminal> terminal);

  std::unique_ptr<Terminal> terminal_;
};
