#include "tw3dlib/simd/simd_setup.h"

#include "twlib/simd/cpu_paths.h"

int32_t TW3DUseSIMD = 0;

void TW3DSetUpSIMD() {
  TWSetUpCPUPaths();
  TW3DUseSIMD = TWIsP4Class;
}
