#include "tw3dlib/engine/angle_xz.h"

#include "tw3dlib/maths/angles.h"

namespace {

float AngleOf(float x, float z) {
  // TWAtan2 has no answer for the zero vector; atan2's is 0, and callers
  // such as the camera's heading ask with the eye straight above its target.
  if (x == 0.0f && z == 0.0f) return 0.0f;
  const float a = TWAtan2(x, z);
  return a < 0.0f ? a + TW_TWO_PI : a;
}

}  // namespace

float AngleXZ(const TW3DVector& from, const TW3DVector& to) { return AngleOf(to.x - from.x, to.z - from.z); }

float AngleOfXZ(const TW3DVector& v) { return AngleOf(v.x, v.z); }
