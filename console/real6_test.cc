/*
 * Checks the 6-byte real's layout, rounding, arithmetic, ordering, parsing, printing and console
 * input and output. Expected values come from hand-made bit patterns or from MPFR set to the same
 * precision and exponent range, and results are mostly compared byte for byte, so a stray sign on
 * zero is caught. Random tests use fixed seeds and load operands into MPFR, clear its sticky
 * flags, compute, and turn the outcome into an optional real. Overflow is seen either as an
 * exception, through the fixture, or as a process exit in the death tests.
 */
#include "real6.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gmp.h>
#include <mpfr.h>
#include <gtest/gtest.h>

#include "runtime.h"
#include "scripted_host.h"
#include "stops_throw.h"
#include "screen.h"

namespace {

// The implied leading 1 of the 40-bit significand. It is not stored, and the 39 bits below it are
// the fraction.
constexpr std::uint64_t kTopBit = std::uint64_t{1} << 39;
constexpr std::uint64_t kFractionMask = kTopBit - 1;

// A real built byte by byte, independently of the code under test.
Real6 Bits(bool negative, int biased, std::uint64_t fraction) {
  // The value is (2^39 + fraction) * 2^(biased - 168), so biased 129 with fraction 0 gives 2^39 *
  // 2^-39 = 1. The fraction must stay below 2^39, because bit 39 would land on the sign bit of
  // bytes[5].
  Real6 value;
  value.bytes[0] = static_cast<std::uint8_t>(biased);
  for (int i = 1; i <= 5; ++i) value.bytes[i] = static_cast<std::uint8_t>(fraction >> (8 * (i - 1)));
  if (negative) value.bytes[5] |= 0x80;
  return value;
}

const Real6 kOne = Bits(false, 129, 0);
// The ends of the range: (2^40 - 1) * 2^87, just under 2^127, and below it 2^39 * 2^-167 = 2^-128.
const Real6 kLargest = Bits(false, 255, kFractionMask);
const Real6 kSmallest = Bits(false, 1, 0);

// For failure messages: the bytes in storage order, exponent first. The double is printed with six
// decimals, so for tiny values only the bytes tell two reals apart.
std::string Show(Real6 value) {
  std::string text;
  for (std::uint8_t b : value.bytes) text += std::to_string(b) + " ";
  return text + "(" + std::to_string(ToDouble(value)) + ")";
}

// The reference: MPFR with 40-bit precision and the exponent range of the
// type, so its rounding has no subnormals and its overflow and underflow flags
// mark the values beyond the range.
class Mp {
 public:
  explicit Mp(mpfr_prec_t precision = 40) {
    // MPFR keeps its exponent range outside the variables, so setting it once is enough, and it
    // binds the 400-bit variables too. MPFR mantissas lie in [0.5, 1), so emin -127 makes the
    // smallest magnitude 0.5 * 2^-127 = 2^-128, and emax 127 puts the largest just under 2^127.
    static const bool range_set = [] {
      mpfr_set_emin(-127);
      mpfr_set_emax(127);
      return true;
    }();
    (void)range_set;
    mpfr_init2(value_, precision);
  }
  ~Mp() { mpfr_clear(value_); }
  // The destructor frees the limbs that value_ points to, so a copy would free them twice.
  Mp(const Mp&) = delete;
  Mp& operator=(const Mp&) = delete;
  mpfr_ptr get() { return value_; }

 private:
  mpfr_t value_;
};

// Decodes the bytes by hand instead of calling Significand and BinaryExponent, which keeps the
// reference independent of the code under test. Nothing is rounded here, since 40 bits fit the
// 40-bit precision.
void SetMp(mpfr_ptr target, Real6 value) {
  // Without this case the implied leading 1 would turn zero into 2^39 * 2^-168 = 2^-129.
  if (value.bytes[0] == 0) {
    mpfr_set_zero(target, 1);
    return;
  }
  std::uint64_t fraction = value.bytes[5] & 0x7f;
  for (int i = 4; i >= 1; --i) fraction = (fraction << 8) | value.bytes[i];
  // 168 is the bias of 129 plus the 39 fraction bits, because the significand is passed as an
  // integer.
  mpfr_set_uj_2exp(target, kTopBit | fraction, value.bytes[0] - 168, MPFR_RNDN);
  if (value.bytes[5] & 0x80) mpfr_neg(target, target, MPFR_RNDN);
}

// What a rounding by MPFR should give us: nothing on overflow, zero on underflow.
std::optional<Real6> Expected(mpfr_ptr result) {
  // The flags are sticky, so the caller must clear them before the operation whose result is
  // passed in.
  if (mpfr_overflow_p()) return std::nullopt;
  // The underflow flag counts even when the result is not zero. For 1.5 * 2^-129 MPFR rounds to
  // its smallest magnitude, 2^-128, and raises the flag, while the type is expected to give zero.
  if (mpfr_underflow_p() || mpfr_zero_p(result)) return Real6{};
  double exact = mpfr_get_d(result, MPFR_RNDN);
  int exponent = 0;
  // A double holds the 40 bits exactly. frexp returns a mantissa in [0.5, 1), one binary place
  // lower than the type's leading 1, hence 128 below rather than 129: 1 becomes 0.5 * 2^1, so
  // biased 129, significand 2^39 and fraction 0.
  double mantissa = std::frexp(std::fabs(exact), &exponent);
  auto significand = static_cast<std::uint64_t>(std::ldexp(mantissa, 40));
  return Bits(exact < 0, exponent + 128, significand - kTopBit);
}

// The overflow stop as an exception, so that loops can check thousands of
// overflows in-process.
template <typename Operation>
std::optional<Real6> Guarded(Operation operation) {
  try {
    return operation();
  } catch (const ProgramStopped& stop) {
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void. A
    // stop with another status is reported but still counts as no result.
    EXPECT_EQ(stop.status, 205);
    return std::nullopt;
  }
}

// Each test has a console of its own, so a stop's message lands somewhere real.
class Real6Test : public testing::Test {
 protected:
  void SetUp() override {
    AttachConsole(host);
    // Discards an I/O error an earlier test may have left pending.
    IoResult();
  }
  ScriptedHost host;
  // Guarded depends on this member, since it needs a stop to arrive as a ProgramStopped exception.
  // The death tests do without the fixture because they need the process to exit.
  StopsThrow stops_throw;
};

std::uint64_t RandomFraction(std::mt19937_64& random) {
  std::uint64_t bits = random() & kFractionMask;
  // From 0 to 39: the number of leading fraction bits kept in the first case, or of trailing ones
  // set in the second. With keep = 3 the first mask clears bits 0 to 35 and leaves bits 36 to 38.
  // Half of the draws take the default and stay uniform.
  int keep = static_cast<int>(random() % 40);
  switch (random() % 4) {
    case 0:  // short significands: exact sums, products and ties
      return bits & ~((std::uint64_t{1} << (39 - std::min(keep, 39))) - 1) & kFractionMask;
    case 1:  // runs of ones at the bottom: carries
      return bits | ((std::uint64_t{1} << std::min(keep, 39)) - 1);
    default:
      return bits;
  }
}

Real6 RandomReal(std::mt19937_64& random, int low, int high) {
  auto span = static_cast<std::uint64_t>(high - low + 1);
  // Clamping lets callers pass bounds outside the exponent byte: a request for exactly -90 gives
  // 1. It also means the result is never zero, so tests add zeros themselves. high must not be
  // below low.
  int biased = std::clamp(low + static_cast<int>(random() % span), 1, 255);
  return Bits(random() & 1, biased, RandomFraction(random));
}

// Pairs of operands from the distributions that reach the interesting cases.
std::pair<Real6, Real6> RandomPair(std::mt19937_64& random, int family) {
  switch (family) {
    case 0:
      // A braced list is evaluated left to right, so the operands come from the generator in a
      // fixed order and a failure can be repeated.
      return {RandomReal(random, 1, 255), RandomReal(random, 1, 255)};
    case 1:
      // Exponents differ by at most 18, so the 40-bit significands overlap and sums can cancel or
      // carry.
      return {RandomReal(random, 120, 138), RandomReal(random, 120, 138)};
    case 2: {  // exponent gaps up to well past the guard bits of the adder
      Real6 a = RandomReal(random, 1, 255);
      int gap = static_cast<int>(random() % 221) - 110;
      Real6 b = RandomReal(random, a.bytes[0] + gap, a.bytes[0] + gap);
      return {a, b};
    }
    default: {  // sums near the top and bottom, products near the borders
      bool top = random() & 1;
      Real6 a = RandomReal(random, top ? 230 : 1, top ? 255 : 30);
      int target = top ? 254 + static_cast<int>(random() % 3) : static_cast<int>(random() % 3);
      // Half of the time b's exponent is within one of a's, which suits sums. Otherwise it is
      // chosen so that the product lands on target, because biased exponents add up to a + b -
      // 129: with a at 240 and target 255, b gets 144.
      int other = random() % 2 ? a.bytes[0] + static_cast<int>(random() % 3) - 1 : target + 129 - a.bytes[0];
      return {a, RandomReal(random, other, other)};
    }
  }
}

}  // namespace

TEST(Real6Layout, BytesHoldExponentFractionAndSign) {
  struct Case {
    std::int64_t integer;
    Real6 bits;
  };
  // Worked row: 5 is 1.01 in binary times 2^2, so the exponent byte is 129 + 2 = 131 and the
  // fraction has only its second bit from the top, kTopBit >> 2. The last row is -2^63, whose
  // magnitude does not fit a signed 64-bit integer.
  const Case cases[] = {
      {0, Real6{}},
      {1, Bits(false, 129, 0)},
      {-1, Bits(true, 129, 0)},
      {2, Bits(false, 130, 0)},
      {3, Bits(false, 130, kTopBit >> 1)},
      {-5, Bits(true, 131, kTopBit >> 2)},
      {255, Bits(false, 136, kFractionMask & ~((kTopBit >> 7) - 1))},
      {std::numeric_limits<std::int32_t>::max(), Bits(false, 159, kFractionMask & ~((kTopBit >> 30) - 1))},
      {std::numeric_limits<std::int32_t>::min(), Bits(true, 160, 0)},
      {std::numeric_limits<std::int64_t>::min(), Bits(true, 192, 0)},
  };
  for (const Case& c : cases) {
    Real6 value = Real6FromInteger(c.integer);
    EXPECT_EQ(value.bytes, c.bits.bytes) << c.integer << " gives " << Show(value);
    EXPECT_EQ(ToDouble(value), static_cast<double>(c.integer));
    EXPECT_EQ(IsNegative(value), c.integer < 0);
    EXPECT_EQ(IsZero(value), c.integer == 0);
  }
  EXPECT_EQ(Significand(kOne), kTopBit);
  EXPECT_EQ(BinaryExponent(kOne), -39);
  EXPECT_EQ(Significand(Real6{}), 0u);
  // Exact equality is fair here, since a double has room for the 40 significant bits.
  EXPECT_EQ(ToDouble(kLargest), std::ldexp(std::ldexp(1.0, 40) - 1, 87));
  EXPECT_EQ(ToDouble(kSmallest), std::ldexp(1.0, -128));
  EXPECT_NEAR(ToDouble(kLargest), 1.7e38, 0.01e38);
  EXPECT_NEAR(ToDouble(kSmallest), 2.9e-39, 0.1e-39);
}

TEST(Real6Parts, RoundToFortyBitsAndKeepTheRange) {
  constexpr std::uint64_t k40 = std::uint64_t{1} << 40, k41 = std::uint64_t{1} << 41;
  struct Case {
    bool negative;
    std::int64_t exponent;
    std::uint64_t significand;
    std::optional<Real6> expected;
  };
  // The range is judged after rounding to 40 bits. (2^41 - 1) * 2^-169 is below the smallest
  // magnitude but rounds up to 2^-128 and is kept, while (2^40 - 1) * 2^-168 already has 40 bits,
  // stays below and becomes zero. The last two rows have extreme exponents that would overflow
  // 64-bit arithmetic if adjusted carelessly.
  const Case cases[] = {
      {false, 0, 0, Real6{}},
      {true, 5, 0, Real6{}},
      {false, -39, kTopBit, kOne},
      {false, -40, k40 + 1, kOne},                               // tie, down to even
      {false, -40, k40 + 3, Bits(false, 129, 2)},                // tie, up to even
      {false, -40, k40 + 2, Bits(false, 129, 1)},                // exact
      {false, -41, k41 - 1, kOne},                               // carry into the exponent
      {true, -64, ~std::uint64_t{0}, Bits(true, 129, 0)},
      {false, 86, k41 - 2, kLargest},
      {false, 86, k41 - 3, Bits(false, 255, kFractionMask - 1)},  // tie below the largest, to even
      {false, 86, k41 - 1, std::nullopt},                        // rounds to 2^128
      {false, 88, kTopBit, std::nullopt},
      {false, -167, kTopBit, kSmallest},
      {false, -169, k41 - 1, kSmallest},                         // rounds up to the smallest
      {false, -168, k40 - 1, Real6{}},                           // just below the smallest
      {true, -170, k41, Real6{}},
      {true, -169, k41, -kSmallest},
      {false, std::numeric_limits<std::int64_t>::min(), 1, Real6{}},
      {false, std::numeric_limits<std::int64_t>::max(), 1, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<Real6> got = Real6FromParts(c.negative, c.exponent, c.significand);
    // Must stop the test on a mismatch, because the expected value is dereferenced below once got
    // holds one.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.significand << " * 2^" << c.exponent;
    if (got) {
      EXPECT_EQ(got->bytes, c.expected->bytes) << c.significand << " * 2^" << c.exponent << ": " << Show(*got);
    }
  }
}

TEST(Real6Parts, MatchTheReferenceRoundingEverywhere) {
  std::mt19937_64 random(1);
  Mp expected;
  for (int i = 0; i < 50000; ++i) {
    // The random shift varies the length from 64 bits down to one or none, so exact values, ties
    // and zero occur as well as long roundings.
    std::uint64_t significand = random() >> (random() % 64);
    // Exponents from -240 to 159 reach past both ends of the range.
    std::int64_t exponent = static_cast<std::int64_t>(random() % 400) - 240;
    bool negative = random() & 1;
    mpfr_clear_flags();
    mpfr_set_uj_2exp(expected.get(), significand, exponent, MPFR_RNDN);
    // Negating after rounding is harmless, as rounding to nearest treats both signs alike and the
    // value already has 40 bits. A negated zero is mapped back to plain zero by Expected.
    if (negative) mpfr_neg(expected.get(), expected.get(), MPFR_RNDN);
    std::optional<Real6> want = Expected(expected.get());
    std::optional<Real6> got = Real6FromParts(negative, exponent, significand);
    ASSERT_EQ(got.has_value(), want.has_value()) << significand << " * 2^" << exponent;
    if (got) {
      ASSERT_EQ(got->bytes, want->bytes) << significand << " * 2^" << exponent;
    }
  }
}

TEST(Real6Parts, LargeIntegersRoundLikeTheReference) {
  std::mt19937_64 random(2);
  Mp expected;
  for (int i = 0; i < 20000; ++i) {
    auto value = static_cast<std::int64_t>(random() >> (random() % 64));
    if (random() & 1) value = -value;
    mpfr_clear_flags();
    mpfr_set_sj(expected.get(), value, MPFR_RNDN);
    // Expected can be dereferenced unchecked: a 64-bit integer is at most 2^63 in magnitude, far
    // inside the range.
    ASSERT_EQ(Real6FromInteger(value).bytes, Expected(expected.get())->bytes) << value;
  }
}

TEST_F(Real6Test, ArithmeticIsCorrectlyRoundedAgainstTheReference) {
  struct Op {
    const char* name;
    Real6 (*ours)(Real6, Real6);
    int (*reference)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
  };
  const Op ops[] = {
      {"+", [](Real6 a, Real6 b) { return a + b; }, mpfr_add},
      {"-", [](Real6 a, Real6 b) { return a - b; }, mpfr_sub},
      {"*", [](Real6 a, Real6 b) { return a * b; }, mpfr_mul},
  };
  // Thousands of stop messages need no screen to scroll.
  TheConsole().host = nullptr;
  std::mt19937_64 random(3);
  Mp x, y, z;
  for (const Op& op : ops) {
    int overflows = 0, underflows = 0, zeros = 0;
    for (int family = 0; family < 4; ++family) {
      for (int i = 0; i < 25000; ++i) {
        auto [a, b] = RandomPair(random, family);
        // RandomPair yields no zeros, so one operand is replaced by zero about once in 64 rounds.
        if (random() % 64 == 0) (random() & 1 ? a : b) = Real6{};
        // Equal or opposite operands make a sum or difference cancel completely, which must give
        // plain zero.
        if (random() % 64 == 0) b = random() & 1 ? a : -a;
        SetMp(x.get(), a);
        SetMp(y.get(), b);
        mpfr_clear_flags();
        op.reference(z.get(), x.get(), y.get(), MPFR_RNDN);
        std::optional<Real6> want = Expected(z.get());
        overflows += !want;
        underflows += mpfr_underflow_p();
        // Includes underflows, since Expected turns those into zero.
        zeros += want && IsZero(*want);
        std::optional<Real6> got = Guarded([&, a = a, b = b] { return op.ours(a, b); });
        ASSERT_EQ(got.has_value(), want.has_value()) << Show(a) << op.name << Show(b);
        if (got) {
          ASSERT_EQ(got->bytes, want->bytes) << Show(a) << op.name << Show(b) << " gives " << Show(*got);
        }
      }
    }
    // These counts show that the random pairs really reach the borders. Without them a change to
    // the generators could quietly leave overflow or underflow untested.
    EXPECT_GT(overflows, 100) << op.name;
    EXPECT_GT(underflows, 100) << op.name;
    EXPECT_GT(zeros, 100) << op.name;
  }
}

TEST_F(Real6Test, EdgeSumsAndProductsRoundAsExpected) {
  // The exponent must not exceed 126, because 2^127 is beyond the largest real and would leave
  // nothing to dereference.
  auto power = [](int exponent) { return *Real6FromParts(false, exponent, 1); };
  const Real6 below_two = Bits(false, 129, kFractionMask);  // 2 - 2^-39
  struct Case {
    const char* what;
    Real6 result;
    double expected;
  };
  // The spacing of reals is 2^-39 just above 1 but 2^-40 just below it. So 1 - 2^-41 is a tie
  // between 1 and 1 - 2^-40, and 1 wins because its significand 2^39 is even, while 1 - 3 * 2^-42
  // is three quarters of a step down and goes to 1 - 2^-40.
  const Case cases[] = {
      {"1 + half an ulp ties to 1", kOne + power(-40), 1.0},
      {"1 + 1.5 ulp ties up to even", kOne + *Real6FromParts(false, -40, 3), 1.0 + std::ldexp(1.0, -38)},
      {"a carry moves into the exponent", below_two + power(-40), 2.0},
      {"just under half an ulp is lost", below_two + *Real6FromParts(false, -80, (std::uint64_t{1} << 40) - 1),
       ToDouble(below_two)},
      {"cancellation is exact", Bits(false, 129, 1) - kOne, std::ldexp(1.0, -39)},
      {"1 - 2^-41 ties up to 1", kOne - power(-41), 1.0},
      {"1 - 3*2^-42 rounds down", kOne - *Real6FromParts(false, -42, 3), 1.0 - std::ldexp(1.0, -40)},
      {"a far smaller term only nudges the rounding", kOne - power(-200), 1.0},
      {"the smallest doubles", kSmallest + kSmallest, std::ldexp(1.0, -127)},
      {"the smallest halved is gone", kSmallest * power(-1), 0.0},
      {"just above the smallest, times just below 1",
       Bits(false, 1, 1) * Bits(false, 128, kFractionMask), std::ldexp(1.0, -128)},
      {"difference of neighbours near the bottom underflows", Bits(false, 1, 1) - kSmallest, 0.0},
      {"the largest stays below the top", kLargest + *Real6FromParts(false, 46, (std::uint64_t{1} << 40) - 1),
       ToDouble(kLargest)},
      {"products are exact below 40 bits", Real6FromInteger(123456) * Real6FromInteger(-654321),
       -80779853376.0},
  };
  for (const Case& c : cases) EXPECT_EQ(ToDouble(c.result), c.expected) << c.what << ": " << Show(c.result);
  // Compared as bytes because the doubles 0.0 and -0.0 are equal, so the loop above could not see
  // a sign left on zero.
  EXPECT_EQ((kOne - kOne).bytes, Real6{}.bytes) << "a zero result is plain zero";
  EXPECT_EQ((-kOne + kOne).bytes, Real6{}.bytes);
  EXPECT_EQ((Real6FromInteger(-3) * Real6{}).bytes, Real6{}.bytes);
  EXPECT_EQ((-Real6{}).bytes, Real6{}.bytes) << "negating zero keeps it plain";
}

TEST(Real6DeathTest, OverflowStopsWithError205) {
  // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test run.
  EXPECT_EXIT(kLargest + kLargest, testing::ExitedWithCode(205), "Runtime error 205");
  EXPECT_EXIT(-kLargest - kLargest, testing::ExitedWithCode(205), "Runtime error 205");
  EXPECT_EXIT(kLargest * Real6FromInteger(2), testing::ExitedWithCode(205), "Runtime error 205");
  EXPECT_EXIT(kLargest + *Real6FromParts(false, 86, std::uint64_t{1} << 39), testing::ExitedWithCode(205),
              "Runtime error 205")
      << "half an ulp above the largest ties up to 2^128";
}

TEST(Real6Order, ComparisonsAreExact) {
  const Real6 ascending[] = {-kLargest, Real6FromInteger(-2), -Bits(false, 129, 1), -kOne,
                             -kSmallest, Real6{}, kSmallest, kOne, Bits(false, 129, 1), kLargest};
  // Runs over ordered pairs, so both directions and each value against itself are covered, and an
  // inconsistent ordering cannot pass.
  for (std::size_t i = 0; i < std::size(ascending); ++i) {
    for (std::size_t j = 0; j < std::size(ascending); ++j) {
      EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " " << j;
      EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " " << j;
    }
  }
  // A pattern that breaks the rule that zero has only zero bytes. Comparison and sign test must
  // look at the exponent byte before the sign bit.
  Real6 odd_zero = Real6{};
  odd_zero.bytes[5] = 0x80;
  EXPECT_TRUE(odd_zero == Real6{}) << "an exponent byte of 0 is zero whatever the rest holds";
  EXPECT_FALSE(IsNegative(odd_zero));
}

TEST(Real6Parse, AcceptsSignDigitsFractionAndExponentOnly) {
  // The last token has an exponent too long for 64 bits, yet it is valid because its digits are
  // zero. 9.9e-40 is below the smallest magnitude and is accepted as zero.
  const char* valid[] = {"12", "-3.25", "1.5E3", "1e-2", "+7", "0", "007", "1E+2", "1.50e0", "0.0e0",
                         "-0.000", "123456789012345678901234567890", "3.14159265358979323846", "1e038",
                         "9.9e-40", "0e99999999999999999999"};
  Mp reference;
  for (const char* token : valid) {
    std::optional<Real6> got = ParseReal(token);
    ASSERT_TRUE(got) << token;
    char* end = nullptr;
    mpfr_clear_flags();
    mpfr_strtofr(reference.get(), token, &end, 10, MPFR_RNDN);
    // mpfr_strtofr stops at the first character it cannot use, so reaching the terminator proves
    // that the reference read the whole token.
    ASSERT_EQ(*end, '\0') << token;
    EXPECT_EQ(got->bytes, Expected(reference.get())->bytes) << token;
  }
  // Includes spellings that C library parsers accept, such as "inf", "0x10", ".5" and " 1". The
  // last three are well formed but exceed the largest real, about 1.7e38.
  const char* invalid[] = {"", "+", "-", ".", "1.", ".5", "-.5", "1e", "1e+", "e5", "E", "1.5.2", "1,5",
                           "--1", "+-1", "$10", "1e5x", " 1", "1 ", "inf", "nan", "0x10", "1d5", "1e2.5",
                           "١", "1e39", "-2e38", "1.8e38"};
  for (const char* token : invalid) EXPECT_FALSE(ParseReal(token)) << token;
  EXPECT_EQ(ParseReal("-0")->bytes, Real6{}.bytes) << "minus zero is plain zero";
  EXPECT_EQ(ParseReal("-1e-50")->bytes, Real6{}.bytes) << "too small is zero, and plain";
  EXPECT_EQ(ToDouble(*ParseReal("-3.25")), -3.25);
  EXPECT_EQ(ToDouble(*ParseReal("1.5E3")), 1500.0);
}

TEST(Real6Parse, RandomTokensAreCorrectlyRounded) {
  std::mt19937_64 random(4);
  Mp reference;
  int overflows = 0, underflows = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string token = random() % 2 ? "-" : "";
    int whole = 1 + static_cast<int>(random() % 25), fraction = static_cast<int>(random() % 25);
    for (int d = 0; d < whole; ++d) token += static_cast<char>('0' + random() % 10);
    // The point is added only when digits follow, since "1." is not a valid token.
    if (fraction > 0) token += '.';
    for (int d = 0; d < fraction; ++d) token += static_cast<char>('0' + random() % 10);
    // Three tokens in four get an exponent from -60 to 39, enough to pass both ends of the range.
    if (random() % 4 != 0) token += "e" + std::to_string(static_cast<int>(random() % 100) - 60);
    std::optional<Real6> got = ParseReal(token);
    char* end = nullptr;
    mpfr_clear_flags();
    mpfr_strtofr(reference.get(), token.c_str(), &end, 10, MPFR_RNDN);
    std::optional<Real6> want = Expected(reference.get());
    overflows += !want;
    underflows += mpfr_underflow_p();
    ASSERT_EQ(got.has_value(), want.has_value()) << token;
    if (got) {
      ASSERT_EQ(got->bytes, want->bytes) << token << " gives " << Show(*got);
    }
  }
  EXPECT_GT(overflows, 100);
  EXPECT_GT(underflows, 100);
}

namespace {

// The exact decimal digits and power of ten of (2 * significand + 1) *
// 2^(exponent - 1): the point halfway between a real and its upper neighbour.
std::pair<std::string, long> Midpoint(std::uint64_t significand, int exponent) {
  mpz_t n;
  mpz_init_set_ui(n, 0);
  // Builds the odd integer 2 * significand + 1, then applies the power of two. For significand 1
  // and exponent 0 that is 3 * 2^-1, handled below as 3 * 5 = 15 with power -1, so 15e-1 = 1.5,
  // halfway between 1 and 2.
  mpz_set_ui(n, significand);
  mpz_mul_2exp(n, n, 1);
  mpz_add_ui(n, n, 1);
  long power = 0;
  if (exponent - 1 >= 0) {
    mpz_mul_2exp(n, n, static_cast<mp_bitcnt_t>(exponent - 1));
  } else {
    power = exponent - 1;  // times 2^-k = 5^k / 10^k
    mpz_t five;
    mpz_init(five);
    mpz_ui_pow_ui(five, 5, static_cast<unsigned long>(-power));
    mpz_mul(n, n, five);
    mpz_clear(five);
  }
  char* text = mpz_get_str(nullptr, 10, n);
  std::string digits = text;
  // GMP allocated the string with its own allocator, so it has to go back through the matching
  // release function, which also wants the size with the terminator.
  void (*release)(void*, size_t);
  mp_get_memory_functions(nullptr, nullptr, &release);
  release(text, digits.size() + 1);
  mpz_clear(n);
  return {digits, power};
}

// The digits with one more digit: the same value, a hair above or below it.
std::string Nudged(std::string digits, long power, int direction) {
  if (direction > 0) {
    digits += "01";
  } else {
    // Borrows as in subtraction by hand: trailing zeros become 9 and the last nonzero digit drops
    // by one. "120" with power 0 becomes "11999e-2" = 119.99 downwards and "12001e-2" = 120.01
    // upwards. The digits need a nonzero one for the loop to stop at, which a midpoint has.
    std::size_t at = digits.size();
    while (digits[--at] == '0') digits[at] = '9';
    digits[at] = static_cast<char>(digits[at] - 1);
    digits += "99";
  }
  return digits + "e" + std::to_string(power - 2);
}

// The real right above a positive one, or nothing past the largest.
std::optional<Real6> NextUp(Real6 value) {
  // Works on the magnitude, so a negative real moves away from zero. A full fraction wraps to 0
  // and raises the exponent, and past exponent byte 255 there is no neighbour. Zero must not be
  // passed, as it has no leading 1.
  std::uint64_t fraction = (Significand(value) & kFractionMask) + 1;
  int biased = value.bytes[0];
  if (fraction > kFractionMask) {
    fraction = 0;
    ++biased;
  }
  if (biased > 255) return std::nullopt;
  return Bits(IsNegative(value), biased, fraction);
}

}  // namespace

TEST(Real6Parse, MidpointsTieToEvenAndAHairDecidesOtherwise) {
  std::mt19937_64 random(5);
  std::vector<Real6> lows = {kOne, kSmallest, Bits(false, 255, kFractionMask - 1), kLargest,
                             Bits(false, 129, kFractionMask), Bits(true, 1, 1)};
  for (int i = 0; i < 400; ++i) lows.push_back(RandomReal(random, 1, 255));
  // Moderate reals, whose midpoints have few digits.
  for (int i = 0; i < 200; ++i) lows.push_back(RandomReal(random, 160, 188));
  for (Real6 low : lows) {
    auto [digits, power] = Midpoint(Significand(low), BinaryExponent(low));
    // Midpoint works on the magnitude, so the sign goes in front of the digits. Rounding to
    // nearest is symmetric, and low and high then carry the same sign.
    std::string sign = IsNegative(low) ? "-" : "";
    std::optional<Real6> high = NextUp(low);
    bool even = (Significand(low) & 1) == 0;
    std::optional<Real6> tie = ParseReal(sign + digits + "e" + std::to_string(power));
    std::optional<Real6> above = ParseReal(sign + Nudged(digits, power, +1));
    std::optional<Real6> below = ParseReal(sign + Nudged(digits, power, -1));
    ASSERT_TRUE(below) << Show(low);
    EXPECT_EQ(below->bytes, low.bytes) << Show(low);
    // Above the largest real the token must be refused, which matches NextUp returning nothing.
    ASSERT_EQ(above.has_value(), high.has_value()) << Show(low);
    if (high) {
      EXPECT_EQ(above->bytes, high->bytes) << Show(low);
    }
    // An exact tie goes to the even significand: low when it is even, otherwise its upper
    // neighbour. The largest real is odd, so its tie leaves the range.
    if (even) {
      ASSERT_TRUE(tie);
      EXPECT_EQ(tie->bytes, low.bytes) << Show(low);
    } else {
      ASSERT_EQ(tie.has_value(), high.has_value()) << Show(low);
      if (high) {
        EXPECT_EQ(tie->bytes, high->bytes) << Show(low);
      }
    }
  }
}

TEST(Real6Parse, TheBordersOfTheRangeAreExact) {
  // Halfway between the smallest and the 40-bit value below it (in the binade
  // the type lacks): ties up to the smallest, a hair less is zero.
  auto [digits, power] = Midpoint((std::uint64_t{1} << 40) - 1, -168);
  EXPECT_EQ(ParseReal(digits + "e" + std::to_string(power))->bytes, kSmallest.bytes);
  EXPECT_EQ(ParseReal(Nudged(digits, power, +1))->bytes, kSmallest.bytes);
  // Rounded to 40 bits this is (2^40 - 1) * 2^-168, which is below the smallest real.
  EXPECT_EQ(ParseReal(Nudged(digits, power, -1))->bytes, Real6{}.bytes);
  EXPECT_EQ(ParseReal("-" + Nudged(digits, power, -1))->bytes, Real6{}.bytes);
  // Halfway above the largest ties up to 2^128: beyond the range.
  auto [top, top_power] = Midpoint(Significand(kLargest), BinaryExponent(kLargest));
  EXPECT_FALSE(ParseReal(top + "e" + std::to_string(top_power)));
  EXPECT_EQ(ParseReal(Nudged(top, top_power, -1))->bytes, kLargest.bytes);
  EXPECT_FALSE(ParseReal("-" + top + "e" + std::to_string(top_power)));
}

TEST(Real6Parse, LongTokensAreReadWhole) {
  std::string zeros(200, '0');
  EXPECT_EQ(ParseReal(zeros + "1")->bytes, kOne.bytes);
  // The digit stands at 10^-201 and the exponent brings it back to 1. Here and in the next line
  // the digits alone are far outside the range, so only the combined value may be judged.
  EXPECT_EQ(ParseReal("0." + zeros + "1e201")->bytes, kOne.bytes);
  EXPECT_EQ(ParseReal("1" + zeros + "e-200")->bytes, kOne.bytes);
  EXPECT_EQ(ParseReal("1." + zeros + "1")->bytes, kOne.bytes) << "a digit far below the ulp does not count";
  // 38 nines are 1 short of 1e38, where neighbouring reals are 2^87 apart, so both tokens give the
  // same real.
  EXPECT_EQ(ParseReal(std::string(38, '9'))->bytes, ParseReal("1e38")->bytes);
  EXPECT_FALSE(ParseReal(std::string(39, '9')));
  // These exponents do not fit 64 bits. They have to act as very small or very large, not wrap
  // around to some ordinary value.
  EXPECT_EQ(ParseReal("1e-999999999999999999999")->bytes, Real6{}.bytes);
  EXPECT_FALSE(ParseReal("1e999999999999999999999"));
  Mp reference;
  std::string sixty_four(64, '7');
  // Gives a token of exactly 64 characters, the longest that ReadReal takes.
  sixty_four[1] = '.';
  char* end = nullptr;
  mpfr_clear_flags();
  mpfr_strtofr(reference.get(), sixty_four.c_str(), &end, 10, MPFR_RNDN);
  EXPECT_EQ(ParseReal(sixty_four)->bytes, Expected(reference.get())->bytes);
}

TEST(Real6Text, ExactValuesPrintExactly) {
  struct Case {
    Real6 value;
    int width, decimals;
    const char* text;
  };
  // The width is only a minimum, so long numbers are written whole. Several rows need more digits
  // than a double conversion would keep, and 0.1 shows the binary value's own digits from the 14th
  // decimal on. Negative decimals act like 0.
  const Case cases[] = {
      {kOne, 20, 4, "              1.0000"},
      {Real6{}, 20, 4, "              0.0000"},
      {*ParseReal("0.5"), 20, 4, "              0.5000"},
      {*ParseReal("-2.25"), 8, 4, " -2.2500"},
      {*ParseReal("-2.25"), 3, 4, "-2.2500"},
      {Real6FromInteger(-123456789), 0, 0, "-123456789"},
      {*Real6FromParts(false, 126, 1), 0, 0, "85070591730234615865843651857942052864"},
      {kLargest, 20, 4, "170141183460314489226776631181521715200.0000"},
      {*ParseReal("1e38"), 0, 1, "99999999999991818610061493230523908096.0"},
      {kSmallest, 20, 4, "              0.0000"},
      {*ParseReal("0.1"), 0, 12, "0.100000000000"},
      {*ParseReal("0.1"), 0, 40, "0.1000000000000227373675443232059478759766"},
      {Real6FromInteger(7), 5, -3, "    7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RealText(c.value, c.width, c.decimals), c.text)
        << Show(c.value) << ":" << c.width << ":" << c.decimals;
}

TEST(Real6Text, TiesRoundAwayFromZeroAndNegativesKeepTheirSign) {
  struct Case {
    const char* token;
    int decimals;
    const char* text;
  };
  // 0.03125 lies exactly between 0.0312 and 0.0313 and goes to the larger magnitude, where ties to
  // even would give 0.0312. A negative number that rounds to zero digits keeps its minus sign.
  const Case cases[] = {
      {"0.03125", 4, "0.0313"},   {"-0.03125", 4, "-0.0313"}, {"0.15625", 4, "0.1563"},
      {"1.09375", 4, "1.0938"},   {"0.015625", 4, "0.0156"},  {"0.5", 0, "1"},
      {"1.5", 0, "2"},            {"2.5", 0, "3"},            {"-2.5", 0, "-3"},
      {"-0.00001", 4, "-0.0000"}, {"0.00001", 4, "0.0000"},   {"-9.99996", 4, "-10.0000"},
      // The reals nearest these decimals lie just above 0.99995 and just inside
      // -0.00005, and the text follows the binary value.
      {"0.99995", 4, "1.0000"},   {"-0.00005", 4, "-0.0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(RealText(*ParseReal(c.token), 0, c.decimals), c.text) << c.token;
}

TEST(Real6Text, RandomValuesMatchTheReference) {
  std::mt19937_64 random(6);
  Mp x;
  // With 400 bits the scaling by a power of ten is exact whenever it stays in range, so a tie is
  // recognized exactly. A product beyond the range becomes infinity with fraction 0, which rightly
  // counts as no tie, because such a large real is an integer.
  Mp scaled(400), fraction(400), ten_power(400);
  int ties = 0;
  for (int i = 0; i < 20000; ++i) {
    Real6 value = i % 2 ? RandomReal(random, 1, 255) : RandomReal(random, 100, 170);
    int decimals = static_cast<int>(random() % 13);
    SetMp(x.get(), value);
    mpfr_set_ui(ten_power.get(), 10, MPFR_RNDN);
    mpfr_pow_ui(ten_power.get(), ten_power.get(), static_cast<unsigned long>(decimals), MPFR_RNDN);
    mpfr_mul(scaled.get(), x.get(), ten_power.get(), MPFR_RNDN);
    mpfr_abs(scaled.get(), scaled.get(), MPFR_RNDN);
    mpfr_frac(fraction.get(), scaled.get(), MPFR_RNDN);
    bool tie = mpfr_cmp_d(fraction.get(), 0.5) == 0;
    ties += tie;
    char* text = nullptr;
    // MPFR would settle a tie to even, so for ties it is told to round away from zero, as RealText
    // does. The two stars take the decimals and the rounding mode.
    mpfr_asprintf(&text, "%.*R*f", decimals, tie ? MPFR_RNDA : MPFR_RNDN, x.get());
    std::string want = text;
    mpfr_free_str(text);
    ASSERT_EQ(RealText(value, 0, decimals), want) << Show(value) << " with " << decimals;
  }
  EXPECT_GT(ties, 100);
}

TEST_F(Real6Test, WriteRealWritesTheTextOntoTheConsole) {
  WriteReal(Real6FromInteger(1), 20, 4);
  // -0.125 is a tie at two decimals and becomes -0.13. It follows the first number directly, as
  // WriteReal adds no line end.
  WriteReal(*ParseReal("-0.125"), 0, 2);
  EXPECT_EQ(ScreenRow(1), "              1.0000-0.13");
  SetIoError(106);
  {
    // An unchecked pending error would stop the program, so checks stay suspended until IoResult
    // has collected the 106.
    IoChecksSuspended checks_off;
    WriteReal(kOne, 8, 1);
    EXPECT_EQ(IoResult(), 106);
  }
  EXPECT_EQ(ScreenRow(1), "              1.0000-0.13") << "nothing is written while an error is pending";
}

TEST_F(Real6Test, ReadRealTakesOneTokenOfAtMost64Characters) {
  // 66 characters: the first 64 are "0." and 62 threes, and the "25" left over is what the third
  // read must return.
  std::string long_token = "0." + std::string(62, '3') + "25";
  TextFile file;
  file.is_open = true;
  // The whole input is already in the buffer, so the reads must not look for more behind it.
  file.physical_end = true;
  file.buffer = " \r\n\t-3.25e1 " + long_token + "\r\nabc 7\r\n  \r\n";
  EXPECT_EQ(ToDouble(ReadReal(file)), -32.5);
  EXPECT_EQ(ReadReal(file).bytes, ParseReal(long_token.substr(0, 64))->bytes);
  EXPECT_EQ(ToDouble(ReadReal(file)), 25.0) << "the rest of a long token stays unread";
  {
    IoChecksSuspended checks_off;
    EXPECT_EQ(ReadReal(file).bytes, Real6{}.bytes);
    EXPECT_EQ(IoResult(), 106);
  }
  // The invalid "abc" was consumed by the failed read, so the next token is 7.
  EXPECT_EQ(ToDouble(ReadReal(file)), 7.0);
  EXPECT_EQ(ReadReal(file).bytes, Real6{}.bytes) << "nothing left to read";
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(Real6Test, ReadRealFromTheKeyboardRetriesAfterAnOutOfRangeToken) {
  // Both tokens are on one typed line. The refused 1e39 is used up, and the second read finds 2.5
  // without further typing.
  host.Type("1e39 2.5\r");
  TextFile keyboard;
  OpenText(keyboard, "");
  {
    IoChecksSuspended checks_off;
    EXPECT_EQ(ReadReal(keyboard).bytes, Real6{}.bytes);
    EXPECT_EQ(IoResult(), 106) << "a token beyond the range is no valid number";
  }
  EXPECT_EQ(ToDouble(ReadReal(keyboard)), 2.5);
}

TEST(Real6DeathTest, AnUncheckedInvalidRealStopsWith106) {
  // Set up by hand instead of through the fixture, so that the stop ends the child process with
  // status 106 rather than throwing.
  ScriptedHost host;
  host.Type("abc\r");
  AttachConsole(host);
  TextFile keyboard;
  OpenText(keyboard, "");
  EXPECT_EXIT(ReadReal(keyboard), testing::ExitedWithCode(106), "Runtime error 106");
}
