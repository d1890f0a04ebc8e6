#include "tw3dlib/meshdraw/special.h"

#include "twlib/simd/float_to_int.h"

namespace {
// Clamped before the conversion: a coordinate too large to convert (or NaN)
// would otherwise come back as the indefinite value and land in cell 0.
std::int32_t Cell(float v) {
  const float c = v * 0.1f;
  if (!(c > 0.0f)) return 0;
  if (c >= 256.0f) return 256;
  return TWFloatToInt(c);
}
}  // namespace

std::int32_t TW3DRender::MapCellKey(const TW3DVector& world) { return (Cell(world.x) << 8) + Cell(world.z); }
