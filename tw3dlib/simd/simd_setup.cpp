/*
 * Turns the processor probe into two drawing switches, where the AVX2 one also needs the SIMD one
 * on.
 */
#include "tw3dlib/simd/simd_setup.h"

#include "twlib/simd/cpu_paths.h"
#include "twlib/simd/cpu_probe.h"

int32_t TW3DUseSIMD = 0;
int32_t TW3DUseAVX2 = 0;

bool TW3DProcessorHasAVX2() {
  static const bool has = TWProbeAVX2();
  return has;
}

void TW3DSetUpSIMD() {
  TWSetUpCPUPaths();
  TW3DUseSIMD = TWIsP4Class;
  TW3DUseAVX2 = TW3DUseSIMD != 0 && TW3DProcessorHasAVX2() ? 1 : 0;
}
