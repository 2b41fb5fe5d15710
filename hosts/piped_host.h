// The host for scripts, transcripts and tests: keys are the bytes of standard
// input, and the screen is written to standard output as text frames.
#pragma once

#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console_host.h"
#include "source_location.h"

/// Turns a byte stream into key presses: UTF-8 characters become their code page
/// 852 byte, LF, CR and CR LF are Enter, DEL is Backspace, and the terminal
/// sequences of the cursor and function keys become extended keys.
class PipedKeyDecoder {
 public:
  /// Reads from stream, which stays the caller's.
  explicit PipedKeyDecoder(std::FILE* stream) : stream_(stream) {}

  /// The next key, or nothing when the bytes have run out, reading them failed,
  /// or they have gone on too long without making a key.
  std::optional<Key> Next();

  /// True once reading the stream has failed.
  bool ReadFailed() const { return std::ferror(stream_) != 0; }

  /// True once so many bytes in a row have made no key (NUL, characters the
  /// code page lacks) that the stream counts as giving no more keys.
  bool GaveNoKeys() const { return gave_no_keys_; }

  /// How many bytes in a row may make no key before the stream counts as
  /// giving no more keys.
  static constexpr std::size_t kMaxBytesWithoutKey = 64 * 1024;

  /// How many bytes so far made no key and were passed over.
  std::size_t BytesPassedOver() const { return passed_over_; }

 private:
  std::optional<unsigned char> Peek(std::size_t ahead);
  void Drop(std::size_t count);
  std::optional<Key> EscapeSequence();

  std::FILE* stream_;
  std::deque<unsigned char> lookahead_;
  bool gave_no_keys_ = false;
  std::size_t passed_over_ = 0;
};

/// The screen as one frame: 25 lines, each the row's 80 glyphs in UTF-8 without
/// trailing blanks, then a line holding a form feed.
std::string FrameText(const ScreenBuffer& screen);

/// The next key for a host that reads its keys as piped mode does: a failed
/// read stops the program with the read error, and a run of bytes that makes no
/// key is said once on standard error (told remembers it) and ends the keys.
/// A stop names the routine that asked for the key.
std::optional<Key> NextPipedKey(PipedKeyDecoder& keys, bool& told_no_keys,
                                SourceLocation where = SourceLocation::current());

/// Writes bytes to output whole and flushed, or stops the program with the write
/// error, naming the routine that wrote; once a write has failed (failed
/// remembers it), writes nothing more.
void WriteOrStop(std::FILE* output, std::string_view bytes, bool& failed,
                 SourceLocation where = SourceLocation::current());

/// Serves the console over plain standard input and output. A read from input
/// that fails stops the program with the read error, a write to output that
/// fails with the write error; nothing is written after a failed write.
class PipedHost : public ConsoleHost {
 public:
  PipedHost(std::FILE* input, std::FILE* output) : keys_(input), output_(output) {}

  void Present(const Console& console) override;
  std::optional<Key> NextKey(const Console& console) override;
  void Beep() override {}
  void Sleep(const Console& console, int milliseconds) override;
  void Finish(const Console& console) override;

 private:
  PipedKeyDecoder keys_;
  std::FILE* output_;
  bool output_failed_ = false;
  bool told_no_keys_ = false;
};
