// Floating-point control: what each call leaves in MXCSR, and that an
// unmasked exception traps while a masked one only raises its flag.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "twlib/window/tw_win.h"

namespace {

// MXCSR fields (Intel SDM, vol. 1, 10.2.3).
constexpr unsigned kFlags = 0x3F;          // IE DE ZE OE UE PE
constexpr unsigned kDaz = 0x40;
constexpr unsigned kRoundTowardZero = 0x6000;
constexpr unsigned kFtz = 0x8000;
constexpr unsigned kZeroDivideFlag = 0x04;

class FpuControl : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = _mm_getcsr(); }
  void TearDown() override { _mm_setcsr(saved_); }
  // A state the calls must not keep any of: flags raised, other rounding,
  // flush-to-zero and denormals-are-zero on, some exceptions unmasked.
  static void Dirty() { _mm_setcsr(kFlags | kDaz | kRoundTowardZero | kFtz | 0x0A80u); }
  unsigned saved_ = 0;
};

// Kept out of the compiler's reach, so that the division happens here, at run time.
float Divide(float a, float b) {
  volatile float x = a, y = b;
  volatile float quotient = x / y;
  return quotient;
}

TEST_F(FpuControl, EachCallLeavesTheExpectedRegister) {
  struct Case {
    const char* name;
    void (*call)(unsigned);
    unsigned mask;
    unsigned mxcsr;
  };
  const auto single = [](unsigned) { TWSetFpuSinglePrecision(); };
  const Case cases[] = {
      {"single precision re-initialises", single, 0, 0x1F80},
      {"unmask zero-divide", TWUnmaskFpuExceptions, kFpuZeroDivide, 0x1D80},
      {"unmask 0: denormal, invalid, zero-divide, overflow, underflow", TWUnmaskFpuExceptions, 0, 0x1000},
      {"unmask inexact and invalid", TWUnmaskFpuExceptions, kFpuInexact | kFpuInvalid, 0x0F00},
      {"unmask denormal and underflow", TWUnmaskFpuExceptions, kFpuDenormal | kFpuUnderflow, 0x1680},
      {"unmask bits naming no exception", TWUnmaskFpuExceptions, 0x100, 0x1F80},
      {"mask every exception", TWSetFpuExceptions, 0xFFFFFFFFu, 0x1F80},
      {"mask overflow after the re-initialisation", TWSetFpuExceptions, kFpuOverflow, 0x1F80},
      {"mask 0", TWSetFpuExceptions, 0, 0x1F80},
  };
  for (const Case& c : cases) {
    Dirty();
    c.call(c.mask);
    EXPECT_EQ(_mm_getcsr(), c.mxcsr) << c.name;
  }
}

TEST_F(FpuControl, MaskedExceptionsRaiseTheirFlagAndUnmaskedOnesTrap) {
  TWSetFpuExceptions(0xFFFFFFFFu);
  EXPECT_EQ(Divide(1.0f, 0.0f), HUGE_VALF);
  EXPECT_NE(_mm_getcsr() & kZeroDivideFlag, 0u) << "the flag records what was ignored";
  TWUnmaskFpuExceptions(kFpuOverflow);
  EXPECT_EQ(Divide(1.0f, 0.0f), HUGE_VALF) << "zero-divide stays masked";
  TWSetFpuSinglePrecision();

  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Trap {
    const char* name;
    unsigned exception;
    float a, b;
  };
  const Trap traps[] = {
      {"zero-divide", kFpuZeroDivide, 1.0f, 0.0f},
      {"invalid (0 / 0)", kFpuInvalid, 0.0f, 0.0f},
      {"overflow", kFpuOverflow, FLT_MAX, 0.5f},
  };
  for (const Trap& t : traps) {
    SCOPED_TRACE(t.name);
    EXPECT_DEATH(
        {
          TWUnmaskFpuExceptions(t.exception);
          Divide(t.a, t.b);
        },
        "");
    EXPECT_EQ(_mm_getcsr() & ~kFlags, 0x1F80u) << "the parent's masks are untouched";
  }
}

}  // namespace
