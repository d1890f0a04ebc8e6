// The program's float-to-integer conversion: truncation toward zero.
//
// Contract: safe on any thread (reads TWUseSSE2 atomically, keeps no state).
// Feeds game state: both forms give the same answer for every input, so the
// processor path chosen at start-up never changes a result:
// - values whose truncation fits in int32 give that truncation (-0.0 gives 0,
//   2.5 gives 2, -3.5 gives -3);
// - values whose truncation does not fit, infinities and NaN give INT32_MIN
//   (0x80000000, the processor's "integer indefinite").
// Neither form reads or changes the floating-point control word; the plain
// form is correct whatever the current rounding mode. Both are inline: the
// conversion sits in thousands of places.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

#include "twlib/simd/cpu_paths.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tw_float_to_int_detail {

// Truncation fits in int32 exactly for -2^31 - 1 < x < 2^31 (NaN fails both).
inline bool TruncationFits(double x) { return x > -2147483649.0 && x < 2147483648.0; }

inline constexpr int32_t kIndefinite = std::numeric_limits<int32_t>::min();

// x rounded to an integer in the current rounding mode; |x| < 2^31 + 1.
inline long long RoundInCurrentMode(double x) {
#if defined(__SSE2__) && defined(__x86_64__)
  return _mm_cvtsd_si64(_mm_set_sd(x));
#else
  return std::llrint(x);
#endif
}

}  // namespace tw_float_to_int_detail

// Plain form: round to an integer in the current rounding mode, then correct
// by one comparison toward zero. Out of range, rounding would give a 64-bit
// value whose low word wraps (2^32 + 5 -> 5); it answers as the SSE2 form
// does instead, so a machine's path never changes a result.
inline int32_t TWFloatToIntPlain(double x) {
  using namespace tw_float_to_int_detail;
  if (!TruncationFits(x)) return kIndefinite;
  const long long n = RoundInCurrentMode(x);
  if (n == 0) return 0;
  const float d = static_cast<float>(x - static_cast<double>(n));
  long long t = n;
  if (n < 0) {
    if (d > 0.0f) t = n + 1;  // x lies above n
  } else {
    if (d < 0.0f) t = n - 1;  // x lies below n
  }
  return static_cast<int32_t>(t);
}

// SSE2 form: the processor's truncating conversion.
inline int32_t TWFloatToIntSSE2(double x) {
#if defined(__SSE2__)
  return _mm_cvttsd_si32(_mm_set_sd(x));
#else
  return TWFloatToIntPlain(x);
#endif
}

inline int32_t TWFloatToInt(double x) {
  if (std::atomic_ref<int32_t>(TWUseSSE2).load(std::memory_order_relaxed) != 0) {
    return TWFloatToIntSSE2(x);
  }
  return TWFloatToIntPlain(x);
}
