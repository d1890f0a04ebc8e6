#include "tw3dlib/maths/fast_inv_sqrt.h"

#include <array>
#include <bit>
#include <cstdint>

namespace {

// 1/sqrt(v) for v in [0.5, 2) by Newton's iteration in double precision,
// converged far beyond float precision.
constexpr double InvSqrtNear1(double v) {
  double y = 1.0;
  for (int i = 0; i < 40; ++i) y = y * (3.0 - v * y * y) * 0.5;
  return y;
}

// Entry i holds mantissa bits 15..22 of 1/sqrt(v_i), v_i being the float
// whose bits are (i | 0x1F80) << 17: the lowest exponent bit and the top six
// mantissa bits of the argument select the entry, so both exponent parities
// are covered. Entry 64 (v = 1) would wrap to 0; 255 makes powers of 4 start
// just below 1.0 instead of at 0.5.
constexpr std::array<uint8_t, 128> BuildTable() {
  std::array<uint8_t, 128> t{};
  for (uint32_t i = 0; i < 128; ++i) {
    const float v = std::bit_cast<float>((i | 0x1F80u) << 17);
    const float r = static_cast<float>(InvSqrtNear1(v));
    t[i] = static_cast<uint8_t>((std::bit_cast<uint32_t>(r) + 8192u) >> 15);
  }
  t[64] = 255;
  return t;
}

constinit const std::array<uint8_t, 128> kTable = BuildTable();

}  // namespace

float FastInvSqrt(float x) {
  const uint32_t b = std::bit_cast<uint32_t>(x);
  const uint32_t e = (b >> 23) & 0xFF;
  const uint32_t guess =
      ((0x5F000000u - (e << 22)) & 0xFF800000u) | (uint32_t{kTable[(b >> 17) & 0x7F]} << 15);
  const float y0 = std::bit_cast<float>(guess);
  return y0 * (3.0f - y0 * y0 * x) * 0.5f;
}
