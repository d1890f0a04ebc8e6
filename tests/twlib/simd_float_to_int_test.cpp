// TWFloatToInt: truncation toward zero, the same on both forms.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "twlib/simd/cpu_paths.h"
#include "twlib/simd/float_to_int.h"

namespace {

// Runs one table of doubles with known results through the plain form, the SSE2 form and the
// function that picks between them by a global flag. The plain form is also run under four
// rounding modes, and a last sweep compares the two forms with each other near powers of two.
// Input that does not fit, infinities and NaN must all give kMin, so kMin is both a real result
// and the overflow mark.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct Case {
  double x;
  int32_t expected;
};

const Case kCases[] = {
    {0.0, 0},
    {-0.0, 0},
    {0.5, 0},
    {-0.5, 0},
    {1.5, 1},
    {-1.5, -1},
    {2.5, 2},
    {-2.5, -2},
    {2.7, 2},
    {-2.7, -2},
    {-3.5, -3},
    {0.999999, 0},
    {-0.999999, 0},
    {1e-30, 0},
    {16777217.0f, 16777216},  // the float nearest 2^24 + 1
    {1073741824.5, 1073741824},
    {2147483647.0, kMax},
    {2147483647.9, kMax},
    {-2147483648.0, kMin},
    {-2147483648.9, kMin},
    {2147483648.0, kMin},   // no longer fits: integer indefinite
    {-2147483649.0, kMin},
    {1e10, kMin},           // the 32-bit wrap (1410065408) is not given
    {4294967301.0, kMin},   // 2^32 + 5, not 5
    {1e20, kMin},
    {-1e20, kMin},
    {std::numeric_limits<double>::infinity(), kMin},
    {-std::numeric_limits<double>::infinity(), kMin},
    {std::numeric_limits<double>::quiet_NaN(), kMin},
};

TEST(FloatToInt, BothFormsTruncateTowardZero) {
  for (const Case& c : kCases) {
    EXPECT_EQ(TWFloatToIntPlain(c.x), c.expected) << "plain " << c.x;
    EXPECT_EQ(TWFloatToIntSSE2(c.x), c.expected) << "sse2 " << c.x;
  }
}

TEST(FloatToInt, FlagChoosesTheFormWithoutChangingResults) {
  // The flag is global to the program, so its value is put back for the tests that run after this
  // one.
  const int32_t saved = TWUseSSE2;
  for (int32_t flag : {0, 1}) {
    TWUseSSE2 = flag;
    for (const Case& c : kCases) EXPECT_EQ(TWFloatToInt(c.x), c.expected) << flag << " " << c.x;
  }
  TWUseSSE2 = saved;
}

TEST(FloatToInt, PlainFormHoldsInEveryRoundingMode) {
  const int saved = std::fegetround();
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (const Case& c : kCases) EXPECT_EQ(TWFloatToIntPlain(c.x), c.expected) << mode << " " << c.x;
  }
  std::fesetround(saved);
}

TEST(FloatToInt, FormsAgreeOnASweep) {
  // Values around every power of two up to 2^31 and their neighbours.
  for (int e = -2; e <= 31; ++e) {
    const double p = std::ldexp(1.0, e);
    // The last step, p = 2^31, straddles the limit: p itself no longer fits and gives kMin, while
    // p - 0.5 = 2147483647.5 still truncates to kMax. On the negative side -p - 0.5 truncates to
    // -2147483648, which fits.
    for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), p + 0.5, p - 0.5}) {
      EXPECT_EQ(TWFloatToIntPlain(x), TWFloatToIntSSE2(x)) << x;
      EXPECT_EQ(TWFloatToIntPlain(-x), TWFloatToIntSSE2(-x)) << -x;
    }
  }
}

}  // namespace
