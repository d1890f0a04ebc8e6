/*
 * Turns the single processor class number into the path flags and, for the higher classes, a
 * floating-point mode. The class is probed first if it is still 0, a ladder of thresholds then
 * fills local values, and the globals are written last.
 */
#include "twlib/simd/cpu_paths.h"

#include <atomic>

#include "twlib/simd/cpu_probe.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

int32_t TWUseSSE2 = 0;
int32_t TWUseSSE = 0;
int32_t TWUseMMX = 0;
int32_t TWUseP6 = 0;
uint8_t TWIsP4Class = 0;
uint8_t TWIsP3Class = 0;
uint8_t TWIsP6Class = 0;
uint8_t TWIsP5Class = 0;

namespace {

constexpr unsigned kFlushToZeroBit = 0x8000;

void SetFlushToZero() {
#if defined(__SSE__)
  _mm_setcsr(_mm_getcsr() | kFlushToZeroBit);
#endif
}

}  // namespace

void TWSetUpCPUPaths() {
  if (TWCPUClass == 0) TWProbeCPU();
  const uint32_t cls = TWCPUClass;

  int32_t sse2 = 0, sse = 0, mmx = 0, p6 = 0;
  uint8_t* classFlag = nullptr;
  bool flushToZero = false;
  // Tests run from the highest class down and the first match wins: 0x20 fails the first two and
  // stops at 0x10, giving MMX and P6 without SSE.
  if (cls >= 0x200) {
    sse2 = sse = mmx = p6 = 1;
    classFlag = &TWIsP4Class;
    flushToZero = true;
  } else if (cls >= 0x80) {
    sse = mmx = p6 = 1;
    classFlag = &TWIsP3Class;
    flushToZero = true;
  } else if (cls >= 0x10) {
    mmx = p6 = 1;
    classFlag = &TWIsP6Class;
  } else if (cls >= 8) {
    mmx = 1;
    classFlag = &TWIsP5Class;
  } else if (cls >= 4) {
    p6 = 1;
    classFlag = &TWIsP6Class;
  } else if (cls >= 2) {
    classFlag = &TWIsP5Class;
  }

  std::atomic_ref<int32_t>(TWUseSSE2).store(sse2, std::memory_order_relaxed);
  TWUseSSE = sse;
  TWUseMMX = mmx;
  TWUseP6 = p6;
  // Clearing all four first keeps at most one set if this runs again.
  TWIsP4Class = TWIsP3Class = TWIsP6Class = TWIsP5Class = 0;
  if (classFlag != nullptr) *classFlag = 1;
  if (flushToZero) SetFlushToZero();
}
