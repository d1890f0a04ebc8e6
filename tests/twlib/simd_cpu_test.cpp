// Processor classification and the path flags it sets.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "twlib/simd/cpu_paths.h"
#include "twlib/simd/cpu_probe.h"

namespace {

constexpr uint32_t kMMX = TW_CPU_FEATURE_MMX;
constexpr uint32_t kFX = TW_CPU_FEATURE_FXSAVE;
constexpr uint32_t kSSE = TW_CPU_FEATURE_SSE;
constexpr uint32_t kSSE2 = TW_CPU_FEATURE_SSE2;

TEST(CpuProbe, ClassifiesByFamilyAndFeatures) {
  struct Case {
    bool cpuid;
    uint32_t family, features;
    bool sseRuns;
    uint32_t expected;
  };
  const Case cases[] = {
      {false, 6, kMMX | kFX | kSSE | kSSE2, true, 1},  // no CPUID instruction
      {true, 4, kMMX, true, 1},
      {true, 7, kMMX | kFX | kSSE | kSSE2, true, 1},   // a family outside 5, 6 and 15
      {true, 5, 0, true, 2},
      {true, 5, kMMX, true, 8},
      {true, 6, 0, true, 4},
      {true, 6, kMMX, true, 16},
      {true, 6, kMMX | kFX, true, 32},
      {true, 6, kMMX | kFX | kSSE, false, 64},         // the system does not run SSE
      {true, 6, kMMX | kFX | kSSE, true, 128},
      {true, 6, kMMX | kFX | kSSE | kSSE2, true, 128}, // SSE2 makes no family-6 class
      {true, 15, kMMX | kFX | kSSE, true, 1},          // family 15 without SSE2
      {true, 15, kMMX | kFX | kSSE | kSSE2, false, 256},
      {true, 15, kMMX | kFX | kSSE | kSSE2, true, 512},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TWClassifyCPU(c.cpuid, c.family, c.features, c.sseRuns), c.expected)
        << "cpuid " << c.cpuid << " family " << c.family << " features " << std::hex << c.features;
  }
}

TEST(CpuProbe, ThisProcessorGetsAnSSEClass) {
  TWCPUClass = 0;
  TWProbeCPU();
  EXPECT_TRUE(TWTestSSE());
  // Every x86-64 processor has SSE and SSE2; its base family decides between
  // the family-6 and family-15 classes, and any other family is class 1.
  EXPECT_TRUE(TWCPUClass == 128 || TWCPUClass == 512 || TWCPUClass == 1) << TWCPUClass;
}

// Restores the thread's SIMD control register, which the set-up may change.
class CpuPaths : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = _mm_getcsr(); }
  void TearDown() override {
    _mm_setcsr(saved_);
    TWCPUClass = 0;
  }
  unsigned saved_ = 0;
};

TEST_F(CpuPaths, FollowTheClassTable) {
  struct Case {
    uint32_t cls;
    int32_t sse2, sse, mmx, p6;
    uint8_t p4, p3, p6c, p5;
    bool flushToZero;
  };
  const Case cases[] = {
      {0x200, 1, 1, 1, 1, 1, 0, 0, 0, true},  {0x100, 0, 1, 1, 1, 0, 1, 0, 0, true},
      {0x80, 0, 1, 1, 1, 0, 1, 0, 0, true},   {0x40, 0, 0, 1, 1, 0, 0, 1, 0, false},
      {0x20, 0, 0, 1, 1, 0, 0, 1, 0, false},  {0x10, 0, 0, 1, 1, 0, 0, 1, 0, false},
      {8, 0, 0, 1, 0, 0, 0, 0, 1, false},     {4, 0, 0, 0, 1, 0, 0, 1, 0, false},
      {2, 0, 0, 0, 0, 0, 0, 0, 1, false},     {1, 0, 0, 0, 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    _mm_setcsr(saved_ & ~0x8000u);
    TWCPUClass = c.cls;
    TWSetUpCPUPaths();
    SCOPED_TRACE(c.cls);
    EXPECT_EQ(TWCPUClass, c.cls);  // a known class is not probed again
    EXPECT_EQ(TWUseSSE2, c.sse2);
    EXPECT_EQ(TWUseSSE, c.sse);
    EXPECT_EQ(TWUseMMX, c.mmx);
    EXPECT_EQ(TWUseP6, c.p6);
    EXPECT_EQ(TWIsP4Class, c.p4);
    EXPECT_EQ(TWIsP3Class, c.p3);
    EXPECT_EQ(TWIsP6Class, c.p6c);
    EXPECT_EQ(TWIsP5Class, c.p5);
    EXPECT_EQ((_mm_getcsr() & 0x8000u) != 0, c.flushToZero);
  }
}

TEST_F(CpuPaths, FlushToZeroKeepsTheOtherControlBitsAndFlushesDenormals) {
  _mm_setcsr((saved_ & ~0x8000u) | 0x6000u);  // round toward zero, as a marker
  TWCPUClass = 0x80;
  TWSetUpCPUPaths();
  EXPECT_EQ(_mm_getcsr() & 0xE000u, 0xE000u);
  _mm_setcsr(_mm_getcsr() & ~0x6000u);
  volatile float tiny = 1e-30f;
  volatile float product = tiny * 1e-10f;  // 1e-40 is denormal
  EXPECT_EQ(product, 0.0f);
}

TEST_F(CpuPaths, UnprobedClassIsProbedFirst) {
  TWCPUClass = 0;
  TWSetUpCPUPaths();
  EXPECT_NE(TWCPUClass, 0u);
  EXPECT_EQ(TWIsP4Class, TWCPUClass >= 0x200 ? 1 : 0);
}

}  // namespace
