// The transcript writer on any screen and any end: the HTML page and the SVG
// frame must hold no control byte, escape every character of the cells and of
// the messages, and give back each row's text as FrameText shows it (its
// glyphs, trailing blanks trimmed: the frame_text target holds FrameText to that).
// Input: a byte of flags (bit 0 final, bit 1 cursor shown, bit 2 no frame at
// all, bit 3 the cursor's coordinates scaled to the ends of int, bit 4 the SVG
// frame rather than the HTML page, so that each input writes one), the cursor's
// column and row as signed bytes, the exit status, the signal (0 for none), a
// byte giving the length of the messages, the messages; then the screen: two
// bytes (little-endian) counting the runs of one attribute, each run a byte of
// attribute and a byte of length less one, the cells after the last run
// keeping its attribute; then the characters, repeated to cover all 2000 cells
// (blank when there are none). Runs rather than an attribute per cell, so that
// a short input makes a screen of a few runs, as programs draw them, and a
// long one any screen at all.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "html_page.h"
#include "svg_frame.h"
#include "transcript.h"

namespace {

// Whether text holds word at at, compared by hand: the sanitizers intercept
// memcmp, and the standard searches call it for every candidate.
bool HoldsAt(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (text[at + i] != word[i]) return false;
  return true;
}

// The first place from from where text holds word: memchr, one call for each
// place its first character stands, finds the candidates.
std::size_t Find(std::string_view text, std::string_view word, std::size_t from) {
  while (from < text.size()) {
    const void* found = std::memchr(text.data() + from, word[0], text.size() - from);
    if (found == nullptr) break;
    from = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    if (HoldsAt(text, from, word)) return from;
    ++from;
  }
  return std::string_view::npos;
}

// The contents of every element opened by open (up to the next close), in order.
std::vector<std::string_view> Contents(std::string_view markup, std::string_view open, std::string_view close) {
  std::vector<std::string_view> contents;
  for (std::size_t at = Find(markup, open, 0); at != std::string_view::npos; at = Find(markup, open, at)) {
    at += open.size();
    std::size_t tag_end = Find(markup, ">", at);
    FUZZ_CHECK(tag_end != std::string_view::npos);
    std::size_t end = Find(markup, close, tag_end);
    FUZZ_CHECK(end != std::string_view::npos);
    contents.push_back(markup.substr(tag_end + 1, end - tag_end - 1));
    at = end + close.size();
  }
  return contents;
}

bool IsStrictUtf8(std::string_view text) {
  return ForEachStrictUtf8(text, [](char32_t) { return true; });
}

// The end as a page or picture tells it: plain text, every special character
// escaped, valid UTF-8, and the end's own sentence and messages whenever those
// are already text one can show.
void CheckEnd(std::string_view content, const ProgramEnd& end) {
  FUZZ_CHECK(Find(content, "<", 0) == std::string_view::npos);
  std::string text;
  FUZZ_CHECK(MarkupText(content, text) && IsStrictUtf8(text));
  FUZZ_CHECK(HasNoControlByte(text, "\n\t"));
  std::string told = EndText(end);
  if (IsStrictUtf8(told) && HasNoControlByte(told, "\n\t")) FUZZ_CHECK(text == told);
}

void CheckPage(const Transcript& transcript, const FrameRecord& frame) {
  std::string page = HtmlPage(transcript);
  FUZZ_CHECK(HasNoControlByte(page, "\n\t"));
  std::vector<std::string_view> rows = Contents(page, "<div class=\"row\"", "</div>");
  FUZZ_CHECK(rows.size() == transcript.frames.size() * kScreenRows);
  for (std::size_t row = 0; row < rows.size(); ++row)
    FUZZ_CHECK(MarkupShowsRow(rows[row], frame.screen, static_cast<int>(row) + 1, true));
  std::vector<std::string_view> ends = Contents(page, "<p class=\"end\"", "</p>");
  FUZZ_CHECK(ends.size() == 1);
  CheckEnd(ends[0], transcript.end);
}

void CheckSvg(const Transcript& transcript, const FrameRecord& frame) {
  std::string svg = SvgFrame(transcript, 0);
  FUZZ_CHECK(HasNoControlByte(svg, "\n\t"));
  std::vector<std::string_view> texts = Contents(svg, "<text ", "</text>");
  FUZZ_CHECK(texts.size() == static_cast<std::size_t>(kScreenRows));
  for (std::size_t row = 0; row < texts.size(); ++row)
    FUZZ_CHECK(MarkupShowsRow(texts[row], frame.screen, static_cast<int>(row) + 1, true));
  std::vector<std::string_view> descs = Contents(svg, "<desc class=\"end\"", "</desc>");
  FUZZ_CHECK(descs.size() == 1);
  CheckEnd(descs[0], transcript.end);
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
  std::string_view rest(reinterpret_cast<const char*>(data) + kHeader + message_length,
                        size - kHeader - message_length);
  auto take = [&rest] {
    std::uint8_t byte = rest.empty() ? 0 : static_cast<std::uint8_t>(rest[0]);
    if (!rest.empty()) rest.remove_prefix(1);
    return byte;
  };
  std::size_t runs = take();
  runs |= std::size_t{take()} << 8;
  std::uint8_t attribute = 0x07;
  std::size_t cell = 0;
  for (; runs > 0 && rest.size() >= 2 && cell < frame.screen.size(); --runs) {
    attribute = take();
    for (std::size_t length = take() + 1u; length > 0 && cell < frame.screen.size(); --length)
      frame.screen[cell++].attribute = attribute;
  }
  for (; cell < frame.screen.size(); ++cell) frame.screen[cell].attribute = attribute;
  for (std::size_t i = 0; i < frame.screen.size(); ++i)
    frame.screen[i].character = rest.empty() ? ' ' : static_cast<std::uint8_t>(rest[i % rest.size()]);
  if (!(flags & 4)) transcript.frames.push_back(frame);

  if (!(flags & 16)) {
    CheckPage(transcript, frame);
  } else if (!transcript.frames.empty()) {
    CheckSvg(transcript, frame);
  }
  return 0;
}
