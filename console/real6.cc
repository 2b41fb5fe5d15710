#include "real6.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

#include "run_error.h"

namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr int kExponentBias = 129;
constexpr int kFractionBits = kReal6SignificandBits - 1;
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kFractionBits;
// value = significand * 2^(biased - kScaleOffset) for a 40-bit significand.
constexpr int kScaleOffset = kExponentBias + kFractionBits;
constexpr int kRealOverflow = 205;
// More decimals than any field can show; a cap keeps a wild argument from
// building a gigantic text.
constexpr int kMaxDecimals = 255;

int BitLength(Uint128 value) {
  auto high = static_cast<std::uint64_t>(value >> 64);
  if (high != 0) return 64 + static_cast<int>(std::bit_width(high));
  return static_cast<int>(std::bit_width(static_cast<std::uint64_t>(value)));
}

Real6 Pack(bool negative, int biased, std::uint64_t significand) {
  Real6 result;
  std::uint64_t fraction = significand - kHiddenBit;
  result.bytes[0] = static_cast<std::uint8_t>(biased);
  for (int i = 1; i <= 5; ++i) result.bytes[i] = static_cast<std::uint8_t>(fraction >> (8 * (i - 1)));
  if (negative) result.bytes[5] |= 0x80;
  return result;
}

// Rounds magnitude * 2^exponent to 40 bits, to nearest with ties to even, and
// only then checks the range, so a value that rounds up to the smallest
// magnitude survives. Nothing beyond the largest.
std::optional<Real6> RoundToReal6(bool negative, std::int64_t exponent, Uint128 magnitude) {
  if (magnitude == 0) return Real6{};
  int length = BitLength(magnitude);
  std::uint64_t kept;
  if (length > kReal6SignificandBits) {
    int drop = length - kReal6SignificandBits;
    Uint128 rest = magnitude & ((Uint128{1} << drop) - 1);
    Uint128 half = Uint128{1} << (drop - 1);
    kept = static_cast<std::uint64_t>(magnitude >> drop);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
    if (kept == kHiddenBit << 1) {
      kept >>= 1;
      ++drop;
    }
    exponent += drop;
  } else {
    int grow = kReal6SignificandBits - length;
    kept = static_cast<std::uint64_t>(magnitude) << grow;
    exponent -= grow;
  }
  std::int64_t biased = exponent + kScaleOffset;
  if (biased < 1) return Real6{};
  if (biased > 255) return std::nullopt;
  return Pack(negative, static_cast<int>(biased), kept);
}

Real6 RoundOrStop(bool negative, std::int64_t exponent, Uint128 magnitude,
                  SourceLocation where = SourceLocation::current()) {
  std::optional<Real6> result = RoundToReal6(negative, exponent, magnitude);
  if (!result) RunError(kRealOverflow, where);
  return *result;
}

// A natural number of any size, just enough of one for exact decimal
// conversion in both directions.
struct Natural {
  std::vector<std::uint32_t> limbs;  // least significant first, no zero limb on top

  static Natural Of(Uint128 value) {
    Natural n;
    for (; value != 0; value >>= 32) n.limbs.push_back(static_cast<std::uint32_t>(value));
    return n;
  }

  bool IsZero() const { return limbs.empty(); }

  // The value when it fits in 128 bits.
  std::optional<Uint128> Small() const {
    if (limbs.size() > 4) return std::nullopt;
    Uint128 value = 0;
    for (std::size_t i = limbs.size(); i-- > 0;) value = (value << 32) | limbs[i];
    return value;
  }

  int BitLength() const {
    if (limbs.empty()) return 0;
    return static_cast<int>(32 * (limbs.size() - 1)) + std::bit_width(limbs.back());
  }

  bool Bit(int index) const {
    auto limb = static_cast<std::size_t>(index / 32);
    return limb < limbs.size() && ((limbs[limb] >> (index % 32)) & 1) != 0;
  }

  void Trim() {
    while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  }

  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs) {
      carry += std::uint64_t{limb} * factor;
      limb = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
    Trim();
  }

  void MultiplyByPowerOfTen(std::int64_t power) {
    for (; power >= 9; power -= 9) MultiplyAdd(1'000'000'000, 0);
    std::uint32_t rest = 1;
    for (; power > 0; --power) rest *= 10;
    MultiplyAdd(rest, 0);
  }

  // The remainder; the quotient replaces the number.
  std::uint32_t DivideSmall(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs.size(); i-- > 0;) {
      std::uint64_t current = (remainder << 32) | limbs[i];
      limbs[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
  }

  void ShiftLeft(int bits) {
    if (IsZero() || bits == 0) return;
    std::size_t whole = static_cast<std::size_t>(bits / 32);
    int part = bits % 32;
    limbs.insert(limbs.begin(), whole, 0);
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::size_t i = whole; i < limbs.size(); ++i) {
        std::uint32_t limb = limbs[i];
        limbs[i] = (limb << part) | carry;
        carry = limb >> (32 - part);
      }
      if (carry != 0) limbs.push_back(carry);
    }
  }

  void ShiftRight(int bits) {
    std::size_t whole = static_cast<std::size_t>(bits / 32);
    int part = bits % 32;
    if (whole >= limbs.size()) {
      limbs.clear();
      return;
    }
    limbs.erase(limbs.begin(), limbs.begin() + static_cast<std::ptrdiff_t>(whole));
    if (part != 0) {
      for (std::size_t i = 0; i < limbs.size(); ++i) {
        std::uint32_t above = i + 1 < limbs.size() ? limbs[i + 1] : 0;
        limbs[i] = (limbs[i] >> part) | (above << (32 - part));
      }
    }
    Trim();
  }

  friend std::strong_ordering operator<=>(const Natural& a, const Natural& b) {
    if (a.limbs.size() != b.limbs.size()) return a.limbs.size() <=> b.limbs.size();
    for (std::size_t i = a.limbs.size(); i-- > 0;)
      if (a.limbs[i] != b.limbs[i]) return a.limbs[i] <=> b.limbs[i];
    return std::strong_ordering::equal;
  }

  // Requires subtrahend <= *this.
  void Subtract(const Natural& subtrahend) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs.size(); ++i) {
      std::int64_t current = std::int64_t{limbs[i]} - borrow -
                             (i < subtrahend.limbs.size() ? std::int64_t{subtrahend.limbs[i]} : 0);
      borrow = current < 0 ? 1 : 0;
      limbs[i] = static_cast<std::uint32_t>(current + (borrow << 32));
    }
    Trim();
  }

  std::string Decimal() const {
    if (IsZero()) return "0";
    Natural rest = *this;
    std::string reversed;
    while (!rest.IsZero()) {
      std::uint32_t chunk = rest.DivideSmall(1'000'000'000);
      for (int i = 0; i < 9; ++i, chunk /= 10) reversed += static_cast<char>('0' + chunk % 10);
    }
    while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
    return {reversed.rbegin(), reversed.rend()};
  }
};

// floor(numerator / denominator) for a quotient below 2^44, and whether a
// remainder is left. The numerator is used up.
std::uint64_t DivideShort(Natural& numerator, const Natural& denominator, bool& inexact) {
  // Most typed numbers have few digits and a small exponent.
  std::optional<Uint128> small_numerator = numerator.Small(), small_denominator = denominator.Small();
  if (small_numerator && small_denominator) {
    inexact = *small_numerator % *small_denominator != 0;
    return static_cast<std::uint64_t>(*small_numerator / *small_denominator);
  }
  constexpr int kTopBit = 43;
  Natural step = denominator;
  step.ShiftLeft(kTopBit);
  std::uint64_t quotient = 0;
  for (int bit = kTopBit; bit >= 0; --bit) {
    if (numerator >= step) {
      numerator.Subtract(step);
      quotient |= std::uint64_t{1} << bit;
    }
    step.ShiftRight(1);
  }
  inexact = !numerator.IsZero();
  return quotient;
}

// A nonzero real taken apart.
struct Parts {
  bool negative;
  int biased;
  std::uint64_t significand;
};

Parts Unpack(Real6 value) {
  return {IsNegative(value), value.bytes[0], Significand(value)};
}

// Orders magnitudes with the sign applied; zero in whatever bytes is 0.
std::int64_t OrderKey(Real6 value) {
  if (IsZero(value)) return 0;
  std::int64_t key = (std::int64_t{value.bytes[0]} << kFractionBits) |
                     static_cast<std::int64_t>(Significand(value) - kHiddenBit);
  return IsNegative(value) ? -key : key;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<Real6> Real6FromParts(bool negative, std::int64_t exponent, std::uint64_t significand) {
  // Beyond these bounds every nonzero 64-bit significand is out of range either way.
  constexpr std::int64_t kFarOut = 4096;
  if (significand == 0 || exponent < -kFarOut) return Real6{};
  if (exponent > kFarOut) return std::nullopt;
  return RoundToReal6(negative, exponent, significand);
}

Real6 Real6FromInteger(std::int64_t value) {
  std::uint64_t magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                      : static_cast<std::uint64_t>(value);
  return *RoundToReal6(value < 0, 0, magnitude);
}

bool IsZero(Real6 value) { return value.bytes[0] == 0; }

bool IsNegative(Real6 value) { return !IsZero(value) && (value.bytes[5] & 0x80) != 0; }

std::uint64_t Significand(Real6 value) {
  if (IsZero(value)) return 0;
  std::uint64_t fraction = value.bytes[5] & 0x7f;
  for (int i = 4; i >= 1; --i) fraction = (fraction << 8) | value.bytes[i];
  return kHiddenBit | fraction;
}

int BinaryExponent(Real6 value) { return IsZero(value) ? 0 : value.bytes[0] - kScaleOffset; }

double ToDouble(Real6 value) {
  double magnitude = std::ldexp(static_cast<double>(Significand(value)), BinaryExponent(value));
  return IsNegative(value) ? -magnitude : magnitude;
}

Real6 operator+(Real6 a, Real6 b) {
  if (IsZero(a)) return IsZero(b) ? Real6{} : b;
  if (IsZero(b)) return a;
  Parts larger = Unpack(a), smaller = Unpack(b);
  if (std::tie(larger.biased, larger.significand) < std::tie(smaller.biased, smaller.significand))
    std::swap(larger, smaller);
  // 66 guard bits keep every bit of the smaller term up to an exponent gap of
  // 66, and past that gap it lies far below half an ulp of a sum or difference
  // of at least 104 bits; the sticky bit keeps it counted as "a little" all
  // the same.
  constexpr int kGuardBits = 66;
  int gap = larger.biased - smaller.biased;
  Uint128 big = Uint128{larger.significand} << kGuardBits;
  Uint128 little = 1;
  if (gap < kGuardBits + kReal6SignificandBits) {
    Uint128 full = Uint128{smaller.significand} << kGuardBits;
    little = full >> gap;
    if ((little << gap) != full) little |= 1;
  }
  Uint128 magnitude = larger.negative == smaller.negative ? big + little : big - little;
  return RoundOrStop(larger.negative, std::int64_t{larger.biased} - kScaleOffset - kGuardBits, magnitude);
}

Real6 operator-(Real6 a, Real6 b) { return a + -b; }

Real6 operator*(Real6 a, Real6 b) {
  if (IsZero(a) || IsZero(b)) return Real6{};
  Uint128 product = Uint128{Significand(a)} * Significand(b);
  return RoundOrStop(IsNegative(a) != IsNegative(b),
                     std::int64_t{BinaryExponent(a)} + BinaryExponent(b), product);
}

Real6 operator-(Real6 a) {
  if (IsZero(a)) return Real6{};
  a.bytes[5] ^= 0x80;
  return a;
}

bool operator==(Real6 a, Real6 b) { return OrderKey(a) == OrderKey(b); }

std::partial_ordering operator<=>(Real6 a, Real6 b) { return OrderKey(a) <=> OrderKey(b); }

std::optional<Real6> ParseReal(std::string_view token) {
  std::size_t at = 0;
  bool negative = false;
  if (at < token.size() && (token[at] == '+' || token[at] == '-')) negative = token[at++] == '-';
  std::string digits;
  std::size_t start = at;
  while (at < token.size() && IsDigit(token[at])) digits += token[at++];
  if (at == start) return std::nullopt;
  std::int64_t scale = 0;  // value = digits * 10^scale
  if (at < token.size() && token[at] == '.') {
    start = ++at;
    while (at < token.size() && IsDigit(token[at])) digits += token[at++];
    if (at == start) return std::nullopt;
    scale -= static_cast<std::int64_t>(at - start);
  }
  if (at < token.size() && (token[at] == 'E' || token[at] == 'e')) {
    ++at;
    bool exponent_negative = false;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) exponent_negative = token[at++] == '-';
    // Saturating keeps the arithmetic safe; an exponent this large is out of
    // range for any token that fits in memory.
    constexpr std::int64_t kExponentCap = 1'000'000'000;
    std::int64_t exponent = 0;
    start = at;
    while (at < token.size() && IsDigit(token[at]))
      exponent = std::min(kExponentCap, exponent * 10 + (token[at++] - '0'));
    if (at == start) return std::nullopt;
    scale += exponent_negative ? -exponent : exponent;
  }
  if (at != token.size()) return std::nullopt;

  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return Real6{};
  std::size_t last = digits.find_last_not_of('0');
  scale += static_cast<std::int64_t>(digits.size() - 1 - last);
  digits = digits.substr(first, last + 1 - first);
  auto count = static_cast<std::int64_t>(digits.size());
  // The value lies in [10^(count-1+scale), 10^(count+scale)): from 1E39 on it
  // is beyond the largest real, below 1E-39 it rounds to less than the smallest.
  if (count - 1 + scale >= 39) return std::nullopt;
  if (count + scale <= -39) return Real6{};

  Natural numerator;
  for (char c : digits) numerator.MultiplyAdd(10, static_cast<std::uint32_t>(c - '0'));
  Natural denominator = Natural::Of(1);
  if (scale > 0) numerator.MultiplyByPowerOfTen(scale);
  if (scale < 0) denominator.MultiplyByPowerOfTen(-scale);
  // Scale the quotient to 42 or 43 bits: two beyond the significand, and the
  // remainder tells the rest.
  int shift = denominator.BitLength() - numerator.BitLength() + kReal6SignificandBits + 2;
  if (shift >= 0)
    numerator.ShiftLeft(shift);
  else
    denominator.ShiftLeft(-shift);
  bool inexact = false;
  std::uint64_t quotient = DivideShort(numerator, denominator, inexact);
  Uint128 magnitude = (Uint128{quotient} << 1) | (inexact ? 1 : 0);
  return RoundToReal6(negative, -std::int64_t{shift} - 1, magnitude);
}

std::string RealText(Real6 value, int width, int decimals) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  Natural scaled = Natural::Of(Significand(value));
  scaled.MultiplyByPowerOfTen(decimals);
  int exponent = BinaryExponent(value);
  if (exponent >= 0) {
    scaled.ShiftLeft(exponent);
  } else {
    bool half_or_more = scaled.Bit(-exponent - 1);
    scaled.ShiftRight(-exponent);
    if (half_or_more) scaled.MultiplyAdd(1, 1);
  }
  std::string digits = scaled.Decimal();
  auto places = static_cast<std::size_t>(decimals);
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  std::string text = IsNegative(value) ? "-" : "";
  text += digits.substr(0, digits.size() - places);
  if (places > 0) text += "." + digits.substr(digits.size() - places);
  return Padded(text, width);
}

std::string ExactDecimal(Real6 value) {
  // The smallest unit of a value is 2^-(kScaleOffset - 1): it has as many
  // decimals as that, and no value has more.
  std::string text = RealText(value, 0, kScaleOffset - 1);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

void WriteReal(Real6 value, int width, int decimals, SourceLocation where) {
  Write(RealText(value, width, decimals), 0, where);
}

Real6 ReadReal(TextFile& file, SourceLocation where) {
  std::optional<std::string> token = ReadNumberToken(file, 64, where);
  if (!token) return Real6{};
  std::optional<Real6> value = ParseReal(*token);
  if (!value) {
    SetIoError(106);
    CheckIo(where);
    return Real6{};
  }
  return *value;
}
