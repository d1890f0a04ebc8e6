#include "twlib/util/twangle.h"

#include <cmath>
#include <cstdlib>

namespace {

// Entry k: floor(atan(k / 256) x 1024 / pi), so entry 256 is one eighth of a
// turn in 2048ths.
constexpr std::int16_t kArcTangent[257] = {
    0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 17, 19,
    20, 21, 22, 24, 25, 26, 27, 29, 30, 31, 32, 34, 35, 36, 38, 39,
    40, 41, 43, 44, 45, 46, 48, 49, 50, 51, 53, 54, 55, 56, 57, 59,
    60, 61, 62, 64, 65, 66, 67, 68, 70, 71, 72, 73, 75, 76, 77, 78,
    79, 81, 82, 83, 84, 85, 87, 88, 89, 90, 91, 92, 94, 95, 96, 97,
    98, 99, 101, 102, 103, 104, 105, 106, 107, 109, 110, 111, 112, 113, 114, 115,
    116, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 129, 130, 131, 132, 133,
    134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 147, 148, 149, 150,
    151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166,
    167, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181,
    182, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 191, 192, 193, 194, 195,
    196, 197, 198, 198, 199, 200, 201, 202, 203, 203, 204, 205, 206, 207, 208, 208,
    209, 210, 211, 212, 212, 213, 214, 215, 216, 216, 217, 218, 219, 220, 220, 221,
    222, 223, 223, 224, 225, 226, 226, 227, 228, 229, 229, 230, 231, 232, 232, 233,
    234, 235, 235, 236, 237, 237, 238, 239, 239, 240, 241, 242, 242, 243, 244, 244,
    245, 246, 246, 247, 248, 248, 249, 250, 250, 251, 252, 252, 253, 254, 254, 255,
    256,
};

}  // namespace

std::int32_t TWAngle2048(std::int32_t a, std::int32_t b) {
  if (a == 0 && b == 0) return 0;
  // 64-bit magnitudes: the most negative value has no 32-bit magnitude.
  const std::int64_t ma = std::llabs(std::int64_t{a});
  const std::int64_t mb = std::llabs(std::int64_t{b});
  const bool aWins = ma >= mb;
  const std::int64_t q = aWins ? (mb * 256) / ma : (ma * 256) / mb;
  const std::int32_t t = kArcTangent[q];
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
