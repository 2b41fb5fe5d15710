#include "real6.h"

#include "runtime.h"

std::optional<Real6> Real6FromParts(bool, std::int64_t, std::uint64_t) { return Real6{}; }
Real6 Real6FromInteger(std::int64_t) { return Real6{}; }
bool IsZero(Real6 value) { return value.bytes[0] == 0; }
bool IsNegative(Real6 value) { return (value.bytes[5] & 0x80) != 0; }
std::uint64_t Significand(Real6) { return 0; }
int BinaryExponent(Real6) { return 0; }
double ToDouble(Real6) { return 0; }
Real6 operator+(Real6 a, Real6) { return a; }
Real6 operator-(Real6 a, Real6) { return a; }
Real6 operator*(Real6 a, Real6) { return a; }
Real6 operator-(Real6 a) { return a; }
bool operator==(Real6 a, Real6 b) { return a.bytes == b.bytes; }
std::partial_ordering operator<=>(Real6, Real6) { return std::partial_ordering::equivalent; }
std::optional<Real6> ParseReal(std::string_view) { return Real6{}; }
std::string RealText(Real6, int width, int) { return Padded("0", width); }
void WriteReal(Real6 value, int width, int decimals, std::source_location where) {
  Write(RealText(value, width, decimals), 0, where);
}
Real6 ReadReal(TextFile&, std::source_location) { return Real6{}; }
