// The camera's geometry helpers: placing an eye around a point, the angles
// between two points, measures against the engine camera, world to map
// conversion; SmoothVector (three eased values moving one point) and the
// exponential smoother.
// Contract: main (game) thread. LOCAL-ONLY: they use the maths library's
// trigonometry and the engine camera, so game state never calls them. Yaw 0
// looks along +z and grows toward +x; pitch grows upward.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/smoothfloat.h"
#include "tw3dlib/maths/vector.h"

class GameThingWithPos;

inline constexpr float kCloseUpPitch = 1.5393804f;  // 0.98 x pi/2
inline constexpr TW3DVector kMapCentre{2560.0f, 0.0f, 2560.0f};

// origin + distance x (c sin yaw, sin pitch, c cos yaw), c = (float) cos pitch.
void TW3DVectorFromAngles(TW3DVector& out, const TW3DVector& origin, float distance, float yaw, float pitch);
// a = b + TW3DVectorFromAngles(|a - b|, yaw, pitch).
void AnglesBetweenPoints(const TW3DVector& a, const TW3DVector& b, float* yaw, float* pitch);
float YawBetweenPoints(const TW3DVector& a, const TW3DVector& b);
void ClampToWorldRange(TW3DVector& point);
int ProjectToScreenFast(float* sx, float* sy, const TW3DVector& world);
void GetViewDirection(TW3DVector& out);
float DistanceSquaredToCamera(const TW3DVector& p);
float DistanceToCamera(const TW3DVector& p);
float GetViewPitch();
float DistanceBetween(const TW3DVector& a, const TW3DVector& b);
MapCoords MapCoordsFromWorld(float worldX, float worldZ);
float ThingViewDistance(GameThingWithPos* thing);
// The angle brought into [-pi, pi] by whole turns.
float WrapAngle(float angle);

// Ground: the engine landscape's height at a world point, its normal, and a
// world point of map coordinates (x, z x 10/65536, ground + height).
float GroundHeightAt(float worldX, float worldZ);
void GroundNormalAt(float worldX, float worldZ, TW3DVector* normal);
TW3DVector WorldPointOf(const MapCoords& p);

struct SmoothVector {
  SmoothFloat x, y, z;
  void Reset(const TW3DVector& p) {
    x.Reset(p.x);
    y.Reset(p.y);
    z.Reset(p.z);
  }
  void SetTarget(const TW3DVector& p, float seconds) {
    x.SetTarget(p.x, 0.0f, seconds);
    y.SetTarget(p.y, 0.0f, seconds);
    z.SetTarget(p.z, 0.0f, seconds);
  }
  TW3DVector Value() const { return TW3DVector{x.value, y.value, z.value}; }
  TW3DVector Target() const { return TW3DVector{x.target, y.target, z.target}; }
  void Update(float dt) {
    x.Update(dt);
    y.Update(dt);
    z.Update(dt);
  }
};

struct ExpSmoother {
  float value = 0.0f;
  float rate = 0.0f;
  // value += (target - value) x (1 - e^(-dt x rate)).
  void Update(float dt, float target);
};
