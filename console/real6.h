// The 6-byte binary real of the matrix programs: a sign, an 8-bit exponent
// biased by 129 (0 meaning zero) and a 39-bit fraction with an implied leading 1.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include "source_location.h"
#include <string>
#include <string_view>

#include "text_io.h"

/// A 6-byte real. bytes[0] is the biased exponent (0: the value is zero, and then
/// every byte is 0); bytes[1] to bytes[5] hold the 39 fraction bits, least
/// significant byte first, and bit 7 of bytes[5] is the sign.
struct Real6 {
  std::array<std::uint8_t, 6> bytes{};
};
static_assert(sizeof(Real6) == 6);

/// Bits of the significand, the implied leading 1 included.
constexpr int kReal6SignificandBits = 40;

/// The real with the given sign whose value is significand * 2^exponent, rounded
/// to 40 bits (to nearest, ties to even); zero below the smallest magnitude and
/// nothing beyond the largest.
std::optional<Real6> Real6FromParts(bool negative, std::int64_t exponent, std::uint64_t significand);

/// The integer as a real (exact for every 32-bit value).
Real6 Real6FromInteger(std::int64_t value);

/// True for zero.
bool IsZero(Real6 value);

/// True for a negative value.
bool IsNegative(Real6 value);

/// The 40-bit significand (leading 1 included; 0 for zero) and the exponent e
/// with value = significand * 2^e.
std::uint64_t Significand(Real6 value);
int BinaryExponent(Real6 value);

/// The exact value in decimal: every digit it has, no exponent, no trailing
/// zeros ("0.1000000000000227373675443232059478759765625").
std::string ExactDecimal(Real6 value);

/// The exact value as a double (every Real6 is one).
double ToDouble(Real6 value);

/// Correctly rounded arithmetic; a result beyond the largest magnitude stops the
/// program with run-time error 205, one below the smallest becomes zero.
Real6 operator+(Real6 a, Real6 b);
Real6 operator-(Real6 a, Real6 b);
Real6 operator*(Real6 a, Real6 b);
Real6 operator-(Real6 a);

/// Exact comparisons.
bool operator==(Real6 a, Real6 b);
std::partial_ordering operator<=>(Real6 a, Real6 b);

/// The real a decimal token spells (optional sign, digits, optional fraction and
/// exponent), correctly rounded; nothing for a token that is no number, or one
/// beyond the range of the type. "-0" is plain zero.
std::optional<Real6> ParseReal(std::string_view token);

/// The value in fixed notation with the given decimals, rounded from the exact
/// binary value, right-aligned in width; a wider number is written whole.
std::string RealText(Real6 value, int width, int decimals);

/// Writes a real as RealText does onto the console.
void WriteReal(Real6 value, int width, int decimals,
               SourceLocation where = SourceLocation::current());

/// Reads a real (a token of at most 64 characters). An invalid token leaves
/// error 106 pending and gives 0; nothing left to read gives 0 and no error.
Real6 ReadReal(TextFile& file, SourceLocation where = SourceLocation::current());
