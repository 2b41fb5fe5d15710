// The real reader, fed arbitrary tokens and files. The first byte picks where
// the rest goes. Values are held against the C library's 64-bit conversion,
// which lies within half a unit of its last place of the exact value.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "real6.h"
#include "runtime.h"
#include "text_io.h"

namespace {

constexpr std::size_t kMaxRealToken = 64;
constexpr int kExactDecimals = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True for an optional sign, digits, an optional "." and digits, and an
// optional "E" or "e", sign and digits.
bool SpellsReal(std::string_view token) {
  std::size_t at = 0;
  auto digits = [&] {
    std::size_t start = at;
    while (at < token.size() && IsDigit(token[at])) ++at;
    return at > start;
  };
  if (at < token.size() && (token[at] == '+' || token[at] == '-')) ++at;
  if (!digits()) return false;
  if (at < token.size() && token[at] == '.') {
    ++at;
    if (!digits()) return false;
  }
  if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
    ++at;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) ++at;
    if (!digits()) return false;
  }
  return at == token.size();
}

// Half a unit in the last place of a 40-bit significand at the magnitude,
// plus what the 64-bit conversion may be off by.
long double Tolerance(long double magnitude) {
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  return std::ldexp(1.0L, exponent - 41) + std::ldexp(magnitude, -63);
}

void CheckParsed(std::string_view token, std::optional<Real6> value) {
  for (char c : token)
    if (!(IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) FUZZ_CHECK(!value);
  if (!SpellsReal(token)) {
    FUZZ_CHECK(!value);
    return;
  }
  std::string text(token);
  errno = 0;
  long double exact = std::strtold(text.c_str(), nullptr);
  long double magnitude = std::fabs(exact);
  const long double largest = std::ldexp(2.0L - std::ldexp(1.0L, -39), 126);
  const long double smallest = std::ldexp(1.0L, -128);
  if (!value) {
    // Refused only beyond the largest magnitude.
    FUZZ_CHECK(magnitude > largest);
    return;
  }
  FUZZ_CHECK(magnitude <= largest + Tolerance(largest));
  if (IsZero(*value)) {
    for (std::uint8_t byte : value->bytes) FUZZ_CHECK(byte == 0);
    FUZZ_CHECK(magnitude < smallest);
    return;
  }
  long double parsed = ToDouble(*value);
  FUZZ_CHECK(std::signbit(parsed) == std::signbit(exact));
  FUZZ_CHECK(std::fabs(parsed - exact) <= Tolerance(magnitude));
  // Written with every decimal the binary value has, it reads back as itself.
  std::optional<Real6> again = ParseReal(RealText(*value, 0, kExactDecimals));
  FUZZ_CHECK(again && again->bytes == value->bytes);
}

void CheckToken(std::string_view token) { CheckParsed(token, ParseReal(token)); }

void ReadFromFile(std::string_view bytes) {
  Real6 value;
  int error = 0;
  ReadScratchFileByNumbers(
      bytes,
      [&](TextFile& file) {
        value = ReadReal(file);
        error = IoResult();
      },
      [&](std::string_view passed, std::optional<std::uint8_t> next) {
        std::string_view token = CheckedNumberToken(passed, kMaxRealToken, next);
        std::optional<Real6> expected = token.empty() ? std::optional<Real6>(Real6{}) : ParseReal(token);
        if (expected) {
          FUZZ_CHECK(error == 0 && value.bytes == expected->bytes);
        } else {
          FUZZ_CHECK(error == 106 && IsZero(value));
        }
      });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 60000) return -1;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1)
    ReadFromFile(rest);
  else
    CheckToken(rest);
  return 0;
}
