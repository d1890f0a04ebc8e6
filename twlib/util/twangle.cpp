#include "twlib/util/twangle.h"

#include <cmath>
#include <cstdlib>

#include "twlib/util/twarctan_table.h"

std::int32_t TWAngle2048(std::int32_t a, std::int32_t b) {
  if (a == 0 && b == 0) return 0;
  // 64-bit magnitudes: the most negative value has no 32-bit magnitude.
  const std::int64_t ma = std::llabs(std::int64_t{a});
  const std::int64_t mb = std::llabs(std::int64_t{b});
  const bool aWins = ma >= mb;
  const std::int64_t q = aWins ? (mb * 256) / ma : (ma * 256) / mb;
  const std::int32_t t = TWArcTangentTable[q];
  std::int32_t angle;
  if (a >= 0) {
    if (b >= 0) angle = aWins ? 512 + t : 1024 - t;
    else angle = aWins ? 512 - t : t;
  } else {
    if (b >= 0) angle = aWins ? 1536 - t : 1024 + t;
    else angle = aWins ? 1536 + t : 2048 - t;
  }
  return angle % 2048;
}

float TWAngle(float x, float y) {
  // The arctangent in double, as the x87 unit computes it in extended precision.
  float angle = static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
  if (angle < 0.0f) angle += 6.2831855f;
  return angle;
}
