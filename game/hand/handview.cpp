/*
 * Builds a pointer ray from the view's overridable eye and focus, meets it with level ground for
 * the land point, and forwards effect requests to the effect table.
 */
#include "game/hand/handview.h"

#include <cmath>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/particles/effect_table.h"

// Without a camera: a view looking down at 45 degrees from (0, 50, -50)
// towards the origin, 640 x 480 pixels, a 90-degree field across.
TW3DVector HandView::PointerRay(float x, float y) {
  const TW3DVector eye = Eye();
  const TW3DVector focus = Focus();
  TW3DVector forward{focus.x - eye.x, focus.y - eye.y, focus.z - eye.z};
  const float length = std::sqrt(forward.x * forward.x + forward.y * forward.y + forward.z * forward.z);
  if (length <= 0.0f) return TW3DVector{0.0f, -1.0f, 0.0f};
  forward = TW3DVector{forward.x / length, forward.y / length, forward.z / length};
  TW3DVector right{forward.z, 0.0f, -forward.x};
  const float rightLength = std::sqrt(right.x * right.x + right.z * right.z);
  // Looking straight up or down leaves no horizontal part to normalise, so the world's x axis
  // stands in.
  right = rightLength > 0.0f ? TW3DVector{right.x / rightLength, 0.0f, right.z / rightLength} : TW3DVector{1.0f, 0.0f, 0.0f};
  const TW3DVector up{forward.y * right.z - forward.z * right.y, forward.z * right.x - forward.x * right.z,
                      forward.x * right.y - forward.y * right.x};
  int32_t width = 0, height = 0;
  CurrentGame().Display().ScreenSize(&width, &height);
  const float half = width > 0 ? static_cast<float>(width) * 0.5f : 1.0f;
  const float sx = (x - half) / half;
  // Both axes divide by half the width, keeping pixels square: at 640 x 480, x = 640 gives sx = 1
  // but y = 0 gives sy = 0.75.
  const float sy = (static_cast<float>(height) * 0.5f - y) / half;
  TW3DVector ray{forward.x + right.x * sx + up.x * sy, forward.y + right.y * sx + up.y * sy,
                 forward.z + right.z * sx + up.z * sy};
  const float rayLength = std::sqrt(ray.x * ray.x + ray.y * ray.y + ray.z * ray.z);
  return TW3DVector{ray.x / rayLength, ray.y / rayLength, ray.z / rayLength};
}

bool HandView::ScreenToLand(float x, float y, TW3DVector* point) {
  const TW3DVector eye = Eye();
  const TW3DVector ray = PointerRay(x, y);
  // Rejects level and rising rays, which also keeps the division below away from zero; `point`
  // stays unwritten on failure.
  if (ray.y >= -1e-6f) return false;
  // The land is taken as flat at the height beneath the eye; the default centre ray gives -50 /
  // -0.707, about 70.7.
  const float t = (GroundHeight(eye.x, eye.z) - eye.y) / ray.y;
  if (t <= NearDistance() + 1.0f) return false;
  *point = TW3DVector{eye.x + ray.x * t, eye.y + ray.y * t, eye.z + ray.z * t};
  return true;
}

RZPSysInterface* HandView::CreateParticleEffect(int32_t number, const TW3DVector& at) {
  // The leading :: is needed because the member's name hides the free function.
  return ::CreateParticleEffect(nullptr, number, &at, nullptr, 1.0f, 0);
}
