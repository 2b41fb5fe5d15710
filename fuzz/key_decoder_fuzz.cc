// The piped host's key decoder over arbitrary bytes, and over the UTF-8
// spelling of arbitrary code page 852 text, which must come back unchanged.
// The first byte picks the mode.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "codepage.h"
#include "fuzz_support.h"
#include "piped_host.h"

namespace {

bool IsListedScan(std::uint8_t scan) {
  switch (scan) {
    case 71: case 72: case 73: case 75: case 77: case 79: case 80: case 81: case 82: case 83:
      return true;
    default:
      return scan >= 59 && scan <= 68;  // F1 to F10
  }
}

// Every key the decoder makes of bytes.
std::vector<Key> Decode(std::string_view bytes) {
  std::vector<Key> keys;
  // fmemopen refuses an empty buffer.
  if (bytes.empty()) return keys;
  std::string buffer(bytes);
  std::FILE* stream = fmemopen(buffer.data(), buffer.size(), "rb");
  FUZZ_CHECK(stream != nullptr);
  PipedKeyDecoder decoder(stream);
  // Each key takes at least one byte, so more keys than bytes means the
  // decoder makes keys of nothing.
  while (std::optional<Key> key = decoder.Next()) {
    keys.push_back(*key);
    FUZZ_CHECK(keys.size() <= bytes.size());
  }
  FUZZ_CHECK(!decoder.Next());
  std::fclose(stream);
  return keys;
}

void CheckArbitraryBytes(std::string_view bytes) {
  for (Key key : Decode(bytes)) {
    if (key.code == 0) {
      FUZZ_CHECK(IsListedScan(key.scan));
    } else {
      FUZZ_CHECK(key.scan == 0);
      FUZZ_CHECK(key.code != '\n');
    }
  }
}

void CheckTextRoundTrip(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 32 && byte != 127) text += c;
  }
  std::vector<Key> keys = Decode(GlyphsUtf8(text));
  FUZZ_CHECK(keys.size() == text.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    FUZZ_CHECK(keys[i].code == static_cast<std::uint8_t>(text[i]));
    FUZZ_CHECK(keys[i].scan == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return -1;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1)
    CheckTextRoundTrip(rest);
  else
    CheckArbitraryBytes(rest);
  return 0;
}
