/*
 * Sets C library rounding, then the whole SSE control word, clearing its exception flags.
 */
#include "game/core/kernel/floatmode.h"

#include <cfenv>
#include <xmmintrin.h>

void SetGameFloatMode() {
  std::fesetround(FE_TONEAREST);
  _mm_setcsr(kGameFloatControl);
}

uint32_t CurrentFloatControl() { return _mm_getcsr() & ~0x3Fu; }
