/*
 * Turns distances and angles into points and back, and measures points against the one engine
 * camera that TW3DCamera::Get returns. Pitch and yaw come from the vector between two points, with
 * a fixed answer when one stands almost straight above the other. The ground queries first go
 * through a saturating conversion to map units, so a wild world position still gives a valid
 * integer. Nothing here keeps state except ExpSmoother, which moves its own value.
 */
#include "game/camera/cameramaths.h"

#include <cmath>
#include <cstdint>

#include "game/camera/camerainput.h"
#include "game/core/kernel/gamething.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/maths/angles.h"
#include "game/core/kernel/systems/localdisplay.h"

void TW3DVectorFromAngles(TW3DVector& out, const TW3DVector& origin, float distance, float yaw, float pitch) {
  const float c = static_cast<float>(std::cos(static_cast<double>(pitch)));
  const float sy = static_cast<float>(std::sin(static_cast<double>(yaw)));
  const float cy = static_cast<float>(std::cos(static_cast<double>(yaw)));
  const float sp = static_cast<float>(std::sin(static_cast<double>(pitch)));
  out.Set(origin.x + distance * (c * sy), origin.y + distance * sp, origin.z + distance * (c * cy));
}

void AnglesBetweenPoints(const TW3DVector& a, const TW3DVector& b, float* yaw, float* pitch) {
  const TW3DVector v{a.x - b.x, a.y - b.y, a.z - b.z};
  // With almost no horizontal distance the heading has no meaning, so yaw is 0 and pitch the
  // close-up value, even when a lies below b. Either output may be null.
  if (std::fabs(v.x) < 0.01f && std::fabs(v.z) < 0.01f) {
    if (yaw) *yaw = 0.0f;
    if (pitch) *pitch = kCloseUpPitch;
    return;
  }
  if (yaw) *yaw = TW_PI - v.GetHeading();
  if (pitch) *pitch = TWAtan2(std::sqrt(v.x * v.x + v.z * v.z), v.y);
}

float YawBetweenPoints(const TW3DVector& a, const TW3DVector& b) {
  float yaw = 0.0f;
  AnglesBetweenPoints(a, b, &yaw, nullptr);
  return yaw;
}

void ClampToWorldRange(TW3DVector& point) {
  const TW3DVector d{point.x - kMapCentre.x, point.y - kMapCentre.y, point.z - kMapCentre.z};
  const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Height counts in this range. A point 10000 from the centre along x gets k = 0.768 and lands
  // 7680 away in the same direction.
  if (len > 7680.0f) {
    const float k = 7680.0f / len;
    point.Set(kMapCentre.x + d.x * k, kMapCentre.y + d.y * k, kMapCentre.z + d.z * k);
  }
}

int ProjectToScreenFast(float* sx, float* sy, const TW3DVector& world) {
  const TW3DCamera& cam = TW3DCamera::Get();
  TW3DVector p = world;
  cam.view.TransformPoint(p);
  // Tested before the divisions by p.z. On 0 the outputs stay unwritten; on 1 the point may still
  // lie outside the screen's edges.
  if (p.z < cam.nearDistance) return 0;
  *sx = cam.halfWidth * (1.0f + p.x / p.z);
  *sy = cam.halfHeight - cam.halfHeight * p.y / p.z;
  return 1;
}

void GetViewDirection(TW3DVector& out) { out = TW3DCamera::Get().forward; }

float DistanceSquaredToCamera(const TW3DVector& p) {
  const TW3DVector& e = TW3DCamera::Get().eye;
  const float dx = p.x - e.x, dy = p.y - e.y, dz = p.z - e.z;
  return dx * dx + dy * dy + dz * dz;
}

float DistanceToCamera(const TW3DVector& p) { return std::sqrt(DistanceSquaredToCamera(p)); }

float GetViewPitch() {
  float pitch = 0.0f;
  AnglesBetweenPoints(TW3DCamera::Get().eye, TW3DCamera::Get().target, nullptr, &pitch);
  return pitch;
}

float DistanceBetween(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

namespace {
// World units to map units; a point that is not a number (a camera gone
// wrong, before its guard) is 0, one past the map's range its edge.
int32_t ToMapUnits(float world) {
  const float v = world * 65536.0f * 0.1f;
  // NaN fails every comparison below and would reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  if (v <= -2147483648.0f) return INT32_MIN;
  // 2147483520 is the largest float below 2^31; anything above it would overflow the cast.
  if (v >= 2147483520.0f) return INT32_MAX;
  return static_cast<int32_t>(v);
}
}  // namespace

MapCoords MapCoordsFromWorld(float worldX, float worldZ) {
  MapCoords m;
  m.x = ToMapUnits(worldX);
  m.z = ToMapUnits(worldZ);
  // Height is measured from the ground, so WorldPointOf on this result gives a point on the
  // surface.
  m.height = 0.0f;
  return m;
}

float ThingViewDistance(GameThingWithPos* thing) { return 8.0f * CurrentGame().Display().DisplayHeight(thing); }

float WrapAngle(float angle) {
  if (angle >= -TW_PI && angle <= TW_PI) return angle;
  // For 1.5 pi the quotient is 1.25, so one turn comes off and -0.5 pi is left.
  const float turns = std::floor((angle + TW_PI) / TW_TWO_PI);
  return angle - turns * TW_TWO_PI;
}

float GroundHeightAt(float worldX, float worldZ) {
  const MapCoords m = MapCoordsFromWorld(worldX, worldZ);
  return TW3DLandscape::GetHeight(m.x, m.z);
}

void GroundNormalAt(float worldX, float worldZ, TW3DVector* normal) {
  const MapCoords m = MapCoordsFromWorld(worldX, worldZ);
  TW3DLandscape::GetNormal(m.x, m.z, normal);
}

TW3DVector WorldPointOf(const MapCoords& p) {
  return TW3DVector{static_cast<float>(p.x) * 10.0f / 65536.0f, TW3DLandscape::GetHeight(p.x, p.z) + p.height,
                    static_cast<float>(p.z) * 10.0f / 65536.0f};
}

void ExpSmoother::Update(float dt, float target) {
  // With a fixed target, two half steps end where one whole step does, so easing doesn't depend on
  // frame rate.
  value += (target - value) * (1.0f - static_cast<float>(std::exp(static_cast<double>(-dt * rate))));
}
