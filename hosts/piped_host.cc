/*
 * Turns a byte stream into key presses and a screen into UTF-8 text frames, and joins the two as a
 * console host. PipedKeyDecoder reads through Peek into a queue and consumes through Drop, so a
 * whole sequence can be examined before deciding how many of its bytes the key takes. PipedHost
 * leaves key reading to NextPipedKey and output to WriteOrStop, which turn stream failures into
 * run errors; its flags keep the notice from being repeated and stop output after a failed write.
 */
#include "piped_host.h"

#include <chrono>
#include <thread>

#include "codepage.h"
#include "run_error.h"

extern "C" char* program_invocation_short_name;

namespace {

constexpr std::uint8_t kBackspace = 8, kEnter = 13, kEscape = 27, kDelete = 127;

// Character 0 marks an extended key; the scan code then says which one.
Key Extended(std::uint8_t scan) { return Key{0, scan}; }

// The scan code of "ESC [ n ~" for the numbers the function and editing keys send.
std::optional<std::uint8_t> TildeKeyScan(int number) {
  // F1 to F4 are absent because EscapeSequence takes them as ESC O P to ESC O S.
  switch (number) {
    case 2: return scan::kInsert;
    case 3: return scan::kDelete;
    case 5: return scan::kPageUp;
    case 6: return scan::kPageDown;
    case 15: return scan::kF5;
    case 17: return scan::kF6;
    case 18: return scan::kF7;
    case 19: return scan::kF8;
    case 20: return scan::kF9;
    case 21: return scan::kF10;
    default: return std::nullopt;
  }
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::optional<unsigned char> PipedKeyDecoder::Peek(std::size_t ahead) {
  // Reads no further than the byte asked for, and what it reads stays queued until Drop. End of
  // input and a failed read both give nothing; ReadFailed tells them apart.
  while (lookahead_.size() <= ahead) {
    int byte = std::fgetc(stream_);
    if (byte == EOF) return std::nullopt;
    lookahead_.push_back(static_cast<unsigned char>(byte));
  }
  return lookahead_[ahead];
}

void PipedKeyDecoder::Drop(std::size_t count) {
  for (std::size_t i = 0; i < count && !lookahead_.empty(); ++i) lookahead_.pop_front();
}

std::optional<Key> PipedKeyDecoder::EscapeSequence() {
  // Only the next byte tells a lone ESC from a sequence, so this waits until one arrives or the
  // stream ends.
  std::optional<unsigned char> introducer = Peek(1);
  if (introducer == '[') {
    std::optional<unsigned char> final_byte = Peek(2);
    switch (final_byte.value_or(0)) {
      case 'A': Drop(3); return Extended(scan::kUp);
      case 'B': Drop(3); return Extended(scan::kDown);
      case 'C': Drop(3); return Extended(scan::kRight);
      case 'D': Drop(3); return Extended(scan::kLeft);
      case 'H': Drop(3); return Extended(scan::kHome);
      case 'F': Drop(3); return Extended(scan::kEnd);
      default: break;
    }
    int number = 0;
    std::size_t at = 2;
    // Takes at most two digits, at positions 2 and 3. For ESC [ 1 5 ~ number becomes 15, at stops
    // at 4 on the tilde, and five bytes are dropped.
    for (; at < 4; ++at) {
      std::optional<unsigned char> digit = Peek(at);
      if (!digit || *digit < '0' || *digit > '9') break;
      number = number * 10 + (*digit - '0');
    }
    if (at > 2 && Peek(at) == '~') {
      if (std::optional<std::uint8_t> scan = TildeKeyScan(number)) {
        Drop(at + 1);
        return Extended(*scan);
      }
    }
  } else if (introducer == 'O') {
    std::optional<unsigned char> final_byte = Peek(2);
    if (final_byte && *final_byte >= 'P' && *final_byte <= 'S') {
      Drop(3);
      return Extended(static_cast<std::uint8_t>(scan::kF1 + (*final_byte - 'P')));
    }
  }
  // An unknown or cut-off sequence gives up its ESC alone; the rest stays queued, so ESC [ Z comes
  // out as Escape, "[" and "Z".
  Drop(1);
  return Key{kEscape};
}

std::optional<Key> PipedKeyDecoder::Next() {
  for (std::size_t without_key = 0;;) {
    // The count starts anew with each call, since a returned key ends the row; once the limit is
    // reached, the flag stays set and later calls give nothing.
    if (without_key >= kMaxBytesWithoutKey) gave_no_keys_ = true;
    if (gave_no_keys_) return std::nullopt;
    std::optional<unsigned char> lead = Peek(0);
    if (!lead) return std::nullopt;
    if (*lead == '\n') {
      Drop(1);
      return Key{kEnter};
    }
    if (*lead == '\r') {
      Drop(1);
      // The LF of a CR LF pair goes with its CR, or one line end would give two Enters.
      if (Peek(0) == '\n') Drop(1);
      return Key{kEnter};
    }
    if (*lead == 0) {
      // Code 0 announces a function or cursor key, so a NUL byte is no key at all.
      Drop(1);
      ++without_key;
      ++passed_over_;
      continue;
    }
    if (*lead == kEscape) return EscapeSequence();
    if (*lead == kDelete) {
      // Terminals send DEL for the Backspace key, and a key script recorded
      // from one must replay the same.
      Drop(1);
      return Key{kBackspace};
    }
    if (*lead < 0x80) {
      Drop(1);
      return Key{*lead};
    }
    // A UTF-8 character; its second byte narrows the range so that overlong
    // forms and surrogates are not taken for characters.
    std::size_t length = *lead >= 0xC2 && *lead <= 0xDF ? 2 : *lead >= 0xE0 && *lead <= 0xEF ? 3
                       : *lead >= 0xF0 && *lead <= 0xF4 ? 4 : 0;
    bool valid = length > 0;
    // Keeps the lead byte's payload bits; each continuation byte adds six. C3 A1 gives 3, then 3 *
    // 64 + 33 = 225, which is á.
    char32_t character = length == 2 ? *lead & 0x1F : length == 3 ? *lead & 0x0F : *lead & 0x07;
    for (std::size_t i = 1; valid && i < length; ++i) {
      std::optional<unsigned char> next = Peek(i);
      valid = next && IsContinuation(*next);
      if (valid && i == 1) {
        // After E0 or F0 a lower second byte would be an overlong form; after ED a higher one
        // would be a surrogate, and after F4 a character beyond U+10FFFF.
        if (*lead == 0xE0) valid = *next >= 0xA0;
        if (*lead == 0xED) valid = *next < 0xA0;
        if (*lead == 0xF0) valid = *next >= 0x90;
        if (*lead == 0xF4) valid = *next < 0x90;
      }
      if (valid) character = (character << 6) | (*next & 0x3F);
    }
    // Only the lead byte is consumed and becomes a key with its own value; the bytes after it are
    // decoded afresh.
    if (!valid) {
      Drop(1);
      return Key{*lead};
    }
    Drop(length);
    if (std::optional<std::uint8_t> byte = ByteForCharacter(character)) return Key{*byte};
    // A character the code page lacks counts with all its bytes, as the limit is in bytes.
    without_key += length;
    passed_over_ += length;
  }
}

std::string FrameText(const ScreenBuffer& screen) {
  std::string frame;
  frame.reserve(kScreenRows * (kScreenColumns + 1) + 2);
  for (int y = 1; y <= kScreenRows; ++y) {
    std::string row;
    for (int x = 1; x <= kScreenColumns; ++x) AppendUtf8(row, GlyphOf(CellAt(screen, x, y).character));
    // In a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    row.erase(row.find_last_not_of(' ') + 1);
    frame += row;
    frame += '\n';
  }
  frame += "\f\n";
  return frame;
}

std::optional<Key> NextPipedKey(PipedKeyDecoder& keys, bool& told_no_keys, SourceLocation where) {
  std::optional<Key> key = keys.Next();
  // Checked before the notice, so that a failed read is not taken for the end of the input.
  if (!key && keys.ReadFailed()) RunError(kReadError, where);
  if (!key && keys.GaveNoKeys() && !told_no_keys) {
    told_no_keys = true;
    std::fprintf(stderr, "%s: standard input made no key in %zu bytes in a row; it counts as ended\n",
                 program_invocation_short_name, PipedKeyDecoder::kMaxBytesWithoutKey);
  }
  return key;
}

void WriteOrStop(std::FILE* output, std::string_view bytes, bool& failed, SourceLocation where) {
  if (failed) return;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), output) == bytes.size();
  // fwrite may only fill the buffer, so a full device can show up first in the flush.
  if (std::fflush(output) != 0 || !written) {
    // Set before RunError, so a Present that comes while the program stops writes nothing more.
    failed = true;
    RunError(kWriteError, where);
  }
}

// The location defaults to this call, so a write error names Present.
void PipedHost::Present(const Console& console) { WriteOrStop(output_, FrameText(console.screen), output_failed_); }

std::optional<Key> PipedHost::NextKey(const Console&) { return NextPipedKey(keys_, told_no_keys_); }

void PipedHost::Sleep(const Console&, int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Writes the closing screen as one last frame, even when no key was awaited after the last change.
void PipedHost::Finish(const Console& console) { Present(console); }
