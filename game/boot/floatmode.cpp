/*
 * Sets the game's floating-point mode and reads it back without the sticky exception flags.
 */
#include "game/boot/floatmode.h"

#include <cfenv>
#include <xmmintrin.h>

#include "twlib/window/tw_win.h"

void SetGameFloatMode() {
  TWSetFpuSinglePrecision();
  std::fesetround(FE_TONEAREST);
  _mm_setcsr(kGameFloatControl);
}

uint32_t CurrentFloatControl() { return _mm_getcsr() & ~0x3Fu; }
