// The host for the browser page: the screen goes to the page as coloured
// markup, and keys come from the page's keyboard and input events.
#pragma once

#include <optional>

#include "console_host.h"
#include "steps.h"

/// Serves the console to the page the module runs in. Every wait hands control
/// back to the page until it has a key (or the pause is over), so the page stays
/// responsive; the page learns of each screen, the cursor and the end, and,
/// when it asks for them, of every frame and step of the run document.
class WebHost : public ConsoleHost, public StepListener {
 public:
  /// Gives the page the console's colours.
  WebHost();

  void Present(const Console& console) override;
  std::optional<Key> NextKey(const Console& console) override;
  void Beep() override;
  void Sleep(const Console& console, int milliseconds) override;
  void Finish(const Console& console) override;
  void Step(const StepRecord& step) override;

 private:
  void Show(const Console& console, bool cursor_visible);
  void TellFrame(const Console& console, bool end);

  ScreenBuffer shown_{};
  bool shown_valid_ = false;
  bool finished_ = false;
  bool page_takes_frames_ = false;
  long frames_told_ = 0;
};
