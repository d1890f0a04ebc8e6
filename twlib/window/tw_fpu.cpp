// Floating-point control over the SSE control register of the calling
// thread. Every float and double our code computes goes through SSE on
// x86-64, so MXCSR holds the whole of what the engine can set: rounding,
// flush-to-zero and the exception masks.
#include <xmmintrin.h>

#include "twlib/window/tw_win.h"

namespace {

// Round to nearest, flush-to-zero and denormals-are-zero off, all six
// exceptions masked, no flag raised: the register's state at thread start.
constexpr unsigned kMxcsrInitial = 0x1F80;

// MXCSR's mask bit for each exception a caller's mask can name.
struct MaskBit {
  unsigned named;
  unsigned mxcsr;
};
constexpr MaskBit kMaskBits[] = {
    {kFpuInvalid, 1u << 7},  {kFpuDenormal, 1u << 8},  {kFpuZeroDivide, 1u << 9},
    {kFpuOverflow, 1u << 10}, {kFpuUnderflow, 1u << 11}, {kFpuInexact, 1u << 12},
};

unsigned MxcsrMasks(unsigned named) {
  if (named == 0) named = kFpuDefaultExceptions;
  unsigned bits = 0;
  for (const MaskBit& m : kMaskBits)
    if ((named & m.named) != 0) bits |= m.mxcsr;
  return bits;
}

}  // namespace

void TWSetFpuSinglePrecision() { _mm_setcsr(kMxcsrInitial); }

void TWUnmaskFpuExceptions(unsigned mask) {
  TWSetFpuSinglePrecision();
  _mm_setcsr(_mm_getcsr() & ~MxcsrMasks(mask));
}

void TWSetFpuExceptions(unsigned mask) {
  TWSetFpuSinglePrecision();
  _mm_setcsr(_mm_getcsr() | MxcsrMasks(mask));
}
