// The transcript writer on any screen and any end: the HTML page and the SVG
// frame must hold no control byte, escape every character of the cells and of
// the messages, and give back each row's text as FrameText shows it.
// Input: a byte of flags (bit 0 final, bit 1 cursor shown, bit 2 no frame at
// all, bit 3 the cursor's coordinates scaled to the ends of int), the cursor's
// column and row as signed bytes, the exit status, the signal (0 for none), a
// byte giving the length of the messages, the messages, then the screen's
// bytes, repeated to cover all 4000 (blank when there are none).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "html_page.h"
#include "piped_host.h"
#include "svg_frame.h"
#include "transcript.h"

namespace {

// The 25 lines of a frame, as FrameText gives them.
std::vector<std::string_view> FrameLines(std::string_view frame) {
  std::vector<std::string_view> lines;
  for (int y = 0; y < kScreenRows; ++y) {
    std::size_t end = frame.find('\n');
    FUZZ_CHECK(end != std::string_view::npos);
    lines.push_back(frame.substr(0, end));
    frame.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view TrimmedOfBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The contents of every element opened by open (up to the next close), in order.
std::vector<std::string_view> Contents(std::string_view markup, std::string_view open, std::string_view close) {
  std::vector<std::string_view> contents;
  for (std::size_t at = markup.find(open); at != std::string_view::npos; at = markup.find(open, at)) {
    at += open.size();
    std::size_t tag_end = markup.find('>', at);
    FUZZ_CHECK(tag_end != std::string_view::npos);
    std::size_t end = markup.find(close, tag_end);
    FUZZ_CHECK(end != std::string_view::npos);
    contents.push_back(markup.substr(tag_end + 1, end - tag_end - 1));
    at = end + close.size();
  }
  return contents;
}

bool IsStrictUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<std::uint8_t>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : (lead & 0xF0) == 0xE0 ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<std::uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3Fu);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// The end as a page or picture tells it: plain text, every special character
// escaped, valid UTF-8, and the end's own sentence and messages whenever those
// are already text one can show.
void CheckEnd(std::string_view content, const ProgramEnd& end) {
  FUZZ_CHECK(content.find('<') == std::string_view::npos);
  std::optional<std::string> text = MarkupText(content);
  FUZZ_CHECK(text && IsStrictUtf8(*text));
  FUZZ_CHECK(HasNoControlByte(*text, "\n\t"));
  std::string told = EndText(end);
  if (IsStrictUtf8(told) && HasNoControlByte(told, "\n\t")) FUZZ_CHECK(*text == told);
}

void CheckRow(std::string_view content, std::string_view line) {
  std::optional<std::string> text = MarkupText(content);
  FUZZ_CHECK(text && TrimmedOfBlanks(*text) == line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHeader = 6;
  if (size < kHeader) return -1;
  std::uint8_t flags = data[0];
  int scale = flags & 8 ? 1 << 24 : 1;
  FrameRecord frame;
  frame.final = flags & 1;
  frame.cursor_shown = flags & 2;
  frame.cursor_x = static_cast<std::int8_t>(data[1]) * scale;
  frame.cursor_y = static_cast<std::int8_t>(data[2]) * scale;
  Transcript transcript{"weekdays", {}, {data[3], data[4], {}}};
  std::size_t message_length = std::min<std::size_t>(data[5], size - kHeader);
  transcript.end.messages.assign(reinterpret_cast<const char*>(data) + kHeader, message_length);
  const std::uint8_t* cells = data + kHeader + message_length;
  std::size_t cell_bytes = size - kHeader - message_length;
  for (std::size_t i = 0; i < frame.screen.size(); ++i)
    frame.screen[i] = cell_bytes == 0 ? ScreenCell{' ', 0x07}
                                      : ScreenCell{cells[(2 * i) % cell_bytes], cells[(2 * i + 1) % cell_bytes]};
  if (!(flags & 4)) transcript.frames.push_back(frame);

  std::string frame_text = FrameText(frame.screen);
  std::vector<std::string_view> lines = FrameLines(frame_text);

  std::string page = HtmlPage(transcript);
  FUZZ_CHECK(HasNoControlByte(page, "\n\t"));
  std::vector<std::string_view> rows = Contents(page, "<div class=\"row\"", "</div>");
  FUZZ_CHECK(rows.size() == transcript.frames.size() * kScreenRows);
  for (std::size_t row = 0; row < rows.size(); ++row) CheckRow(rows[row], lines[row]);
  std::vector<std::string_view> ends = Contents(page, "<p class=\"end\"", "</p>");
  FUZZ_CHECK(ends.size() == 1);
  CheckEnd(ends[0], transcript.end);

  if (transcript.frames.empty()) return 0;
  std::string svg = SvgFrame(transcript, 0);
  FUZZ_CHECK(HasNoControlByte(svg, "\n\t"));
  std::vector<std::string_view> texts = Contents(svg, "<text ", "</text>");
  FUZZ_CHECK(texts.size() == static_cast<std::size_t>(kScreenRows));
  for (std::size_t row = 0; row < texts.size(); ++row) CheckRow(texts[row], lines[row]);
  std::vector<std::string_view> descs = Contents(svg, "<desc class=\"end\"", "</desc>");
  FUZZ_CHECK(descs.size() == 1);
  CheckEnd(descs[0], transcript.end);
  return 0;
}
