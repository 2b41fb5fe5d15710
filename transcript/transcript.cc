/*
 * Words a run's end, derives its exit status and escapes text for markup. EndText leaves the
 * program's messages as they came, so its result must pass through EscapedText before it enters
 * markup, as SvgHead does.
 */
#include "transcript.h"

#include <cstring>

#include "codepage.h"

std::string EndText(const ProgramEnd& end) {
  std::string text;
  // A signal takes precedence: status is not looked at when one is set.
  if (end.signal != 0) {
    text = "The program was stopped by signal " + std::to_string(end.signal) + " (" + strsignal(end.signal) + ").";
  } else if (end.status == 0) {
    text = "The program ended normally (exit status 0).";
  } else {
    text = "The program ended with exit status " + std::to_string(end.status) + ".";
  }
  if (!end.messages.empty()) {
    text += "\n";
    text += end.messages;
    // Drops one final line feed; further ones stay.
    if (text.back() == '\n') text.pop_back();
  }
  return text;
}

int ExitStatusOf(const ProgramEnd& end) { return end.signal != 0 ? 128 + end.signal : end.status; }

std::string EscapedText(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    auto lead = static_cast<unsigned char>(text[at]);
    // Length 0 marks a byte that cannot start a character, such as 0x80 to 0xC1.
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    bool valid = length > 0 && at + length <= text.size();
    for (std::size_t i = 1; valid && i < length; ++i) valid = (static_cast<unsigned char>(text[at + i]) & 0xC0) == 0x80;
    if (valid && length == 3) {
      auto second = static_cast<unsigned char>(text[at + 1]);
      // Refuses overlong forms below U+0800 and the surrogates U+D800 to U+DFFF.
      valid = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second >= 0xA0);
    }
    if (valid && length == 4) {
      auto second = static_cast<unsigned char>(text[at + 1]);
      valid = !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second >= 0x90);
    }
    if (!valid) {
      AppendUtf8(out, U'\uFFFD');
      // Moves one byte, not length, so a good character after a broken lead survives: 0xE2 then
      // "A" gives U+FFFD and "A".
      ++at;
      continue;
    }
    switch (lead) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': case '\t': out += static_cast<char>(lead); break;
      default:
        if (lead < 0x20 || lead == 0x7F)
          AppendUtf8(out, U'\uFFFD');
        else
          out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}
