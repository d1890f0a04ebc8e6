// The engine's SIMD switch follows the processor class.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "tw3dlib/simd/simd_setup.h"
#include "twlib/simd/cpu_paths.h"
#include "twlib/simd/cpu_probe.h"

namespace {

class SimdSetup : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = _mm_getcsr(); }
  void TearDown() override { _mm_setcsr(saved_); }
  unsigned saved_ = 0;
};

TEST_F(SimdSetup, OnlyTheFamily15SSE2ClassTakesTheSimdPath) {
  for (uint32_t cls : {0x200u, 0x100u, 0x80u, 0x10u, 1u}) {
    TWCPUClass = cls;
    TW3DSetUpSIMD();
    EXPECT_EQ(TW3DUseSIMD, cls == 0x200u ? 1 : 0) << cls;
    EXPECT_EQ(TWUseSSE, cls >= 0x80u ? 1 : 0) << cls;
    // The 256-bit forms only under the SIMD switch, and only where they run.
    EXPECT_EQ(TW3DUseAVX2, cls == 0x200u && TW3DProcessorHasAVX2() ? 1 : 0) << cls;
  }
}

TEST_F(SimdSetup, ProbesWhenTheClassIsUnknown) {
  TWCPUClass = 0;
  TW3DSetUpSIMD();
  EXPECT_NE(TWCPUClass, 0u);
  EXPECT_EQ(TW3DUseSIMD, TWIsP4Class);
}

}  // namespace
