#include "web_host.h"

#include <emscripten.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>

#include "run_json.h"
#include "screen_markup.h"
#include "web_keys.h"

// The page's half of the host lives in Module.consolePage (web/console.js);
// these are the only calls between the two.
// clang-format off
EM_JS(void, web_set_style, (const char* css), { Module.consolePage.setStyle(UTF8ToString(css)); });
EM_JS(void, web_show_row, (int row, const char* markup), { Module.consolePage.showRow(row, UTF8ToString(markup)); });
EM_JS(void, web_show_cursor, (int x, int y, int visible, int colour), {
  Module.consolePage.showCursor(x, y, !!visible, colour);
});
EM_JS(void, web_wait_shown, (), { Module.consolePage.waitShown(); });
EM_JS(int, web_take_key, (), { return Module.consolePage.takeKey(); });
EM_ASYNC_JS(int, web_wait_key, (), { return await Module.consolePage.waitKey(); });
EM_ASYNC_JS(int, web_sleep, (int milliseconds), { return await Module.consolePage.sleep(milliseconds); });
EM_JS(void, web_beep, (), { Module.consolePage.beep(); });
EM_JS(void, web_finished, (), { Module.consolePage.finished(); });
// The run document's frames and steps, for a page that keeps them: one that
// defines neither costs the program nothing. Each is handed over as it comes
// and kept nowhere here; a page that wants smaller steps can compare each with
// the one before (the recording keeps whole steps, and so does the run document).
EM_JS(int, web_page_takes_frames, (), { return typeof Module.consolePage.frame == "function"; });
EM_JS(int, web_page_takes_steps, (), { return typeof Module.consolePage.step == "function"; });
// A step runs to kilobytes and comes at every operation: handed over as a view
// of its bytes, which the page decodes at once, without first looking for its end.
EM_JS(void, web_frame, (const char* json, std::size_t length), {
  Module.consolePage.frame(HEAPU8.subarray(json, json + length));
});
EM_JS(void, web_step, (const char* json, std::size_t length), {
  Module.consolePage.step(HEAPU8.subarray(json, json + length));
});
// clang-format on

namespace {

// Where the page writes a key's KeyboardEvent key and code (UTF-8, 64 bytes each).
char key_names[2][64];

// The bytes of the codec's decoding, and the keys they made: never destroyed,
// as the page saves the keys also after the program has exited.
std::string& unpiped_bytes = *new std::string;
PipedKeys& unpiped = *new PipedKeys;

}  // namespace

// The page asks these inside its key handlers, also while main waits for a
// key, to know whether to keep a key from the browser: they must never wait.
extern "C" {
EMSCRIPTEN_KEEPALIVE char* web_key_names() { return key_names[0]; }
EMSCRIPTEN_KEEPALIVE int web_key_down(int modifiers) {
  return PageValueOfKeyDown(key_names[0], key_names[1], modifiers);
}
EMSCRIPTEN_KEEPALIVE int web_typed(unsigned character) { return PageValueOfTyped(character); }
// Whether a value is a key the program takes, for the keys of a link.
EMSCRIPTEN_KEEPALIVE int web_takes(int value) { return KeyFromPage(value).kind == PageKey::Kind::kKey; }
// The key codec of saved keys and #keys= links, piped mode's own: the bytes of
// a page value one by one, and bytes added one by one, then decoded (the
// number of keys, or -1 when some bytes made no key) and read key by key.
EMSCRIPTEN_KEEPALIVE int web_piped_length(int value) { return static_cast<int>(PipedBytesOfPageValue(value).size()); }
EMSCRIPTEN_KEEPALIVE int web_piped_byte(int value, int at) {
  return static_cast<unsigned char>(PipedBytesOfPageValue(value).at(static_cast<std::size_t>(at)));
}
EMSCRIPTEN_KEEPALIVE void web_unpiped_clear() { unpiped_bytes.clear(); }
EMSCRIPTEN_KEEPALIVE void web_unpiped_add(int byte) { unpiped_bytes += static_cast<char>(byte); }
EMSCRIPTEN_KEEPALIVE int web_unpiped_decode() {
  unpiped = PageValuesOfPipedBytes(unpiped_bytes);
  return unpiped.passed_over > 0 ? -1 : static_cast<int>(unpiped.values.size());
}
EMSCRIPTEN_KEEPALIVE int web_unpiped_key(int at) { return unpiped.values.at(static_cast<std::size_t>(at)); }
}

WebHost::WebHost() {
  web_set_style(PaletteCss().c_str());
  page_takes_frames_ = web_page_takes_frames() != 0;
  if (web_page_takes_steps()) ListenToSteps(this);
}

// The frames piped mode would write: one at every wait and one at the end.
void WebHost::TellFrame(const Console& console, bool end) {
  ++frames_told_;
  if (page_takes_frames_) {
    std::string json = FrameJson(console.screen, console.cursor_x, console.cursor_y, !end, end);
    web_frame(json.data(), json.size());
  }
}

void WebHost::Step(const StepRecord& step) {
  std::string json = StepJson(step, frames_told_);
  web_step(json.data(), json.size());
}

void WebHost::Show(const Console& console, bool cursor_visible) {
  for (int row = 1; row <= kScreenRows; ++row) {
    auto begin = static_cast<std::size_t>((row - 1) * kScreenColumns);
    bool same = shown_valid_;
    for (std::size_t i = begin; same && i < begin + kScreenColumns; ++i)
      same = shown_[i] == console.screen[i];
    if (!same) web_show_row(row, RowMarkup(console.screen, row).c_str());
  }
  shown_ = console.screen;
  shown_valid_ = true;
  const ScreenCell& under = CellAt(console.screen, console.cursor_x, console.cursor_y);
  web_show_cursor(console.cursor_x, console.cursor_y, cursor_visible, under.attribute & 0x0F);
}

void WebHost::Present(const Console& console) {
  TellFrame(console, false);
  Show(console, true);
  web_wait_shown();
}

std::optional<Key> WebHost::NextKey(const Console& console) {
  for (;;) {
    Show(console, true);
    int value = web_take_key();
    if (value == kPageNoKey) value = web_wait_key();
    PageKey key = KeyFromPage(value);
    if (key.kind == PageKey::Kind::kBreak) std::exit(kBreakExitStatus);
    if (key.kind == PageKey::Kind::kKey) return key.key;
  }
}

void WebHost::Beep() {
  if (!finished_) web_beep();
}

void WebHost::Sleep(const Console& console, int milliseconds) {
  Show(console, false);
  if (milliseconds > 0 && web_sleep(milliseconds) == kPageBreak) std::exit(kBreakExitStatus);
}

void WebHost::Finish(const Console& console) {
  if (finished_) return;
  finished_ = true;
  TellFrame(console, true);
  Show(console, false);
  web_finished();
}
