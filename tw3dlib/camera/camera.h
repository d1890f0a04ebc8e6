// TW3DCamera: the engine's single camera. The game's camera code hands it an
// eye and a target each frame; every point the engine draws afterwards is
// transformed, clipped and projected with the matrices left behind. It also
// holds the viewport, the cinema letterbox, the cut-away clip plane, the
// engine's point light, the camera shakes, the default material of the
// polygon routines and the engine clock.
//
// Contract: game thread only (the frame's rendering runs there). The state is
// one engine-wide record reached through TW3DCamera::Get(); readers may read
// any field, and the game camera may set `nearDistance`, the override fields
// and `letterbox` directly. The camera owns its shake records (TW3DMem blocks)
// and its default material. Local-only: the camera is the local player's view
// and never feeds game state (shakes draw on the visual random generator).
#pragma once

#include <cstdint>

#include "platform/d3d/d3d.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"
#include "twlib/screen/rate_timer.h"

struct TW3DMaterial;

// One shake: newest first in the camera's list.
struct TW3DCameraShake {
  TW3DCameraShake* next;
  float range;            // world units from the eye within which it acts
  float x, y, z;          // where it happens
  float amplitude;        // world units at full strength
  std::int32_t duration;  // milliseconds
  std::int32_t timeLeft;  // milliseconds
  std::int32_t verticalOnly;
};

struct TW3DCamera {
  static constexpr float kDefaultFov = 1.2217305f;  // 70 degrees
  static constexpr float kDefaultNear = 3.5f;

  // Viewport.
  std::int32_t width = 640, height = 480;
  float halfWidth = 320.0f, halfHeight = 240.0f;
  float invHalfWidth = 1.0f / 320.0f, invHalfHeight = 1.0f / 240.0f;
  float aspect = 640.0f / 480.0f;
  float maxX = 639.0f, maxY = 479.0f;  // right-most and bottom-most pixel

  float fov = kDefaultFov;  // horizontal, radians
  float nearDistance = kDefaultNear;
  float scaleX = 1.0f, scaleY = 1.0f;  // 1 / tan(fov / 2) and aspect / tan(fov / 2)
  TW3DVector sidePlane{0, 0, 1};       // (sin a, 0, cos a), a half the horizontal field
  TW3DVector topPlane{0, 0, 1};        // (0, sin b, cos b), b half the vertical field
  float nearHalfWidth = 0.0f, nearHalfHeight = 0.0f;

  TW3DVector eye{0, 0, 0}, target{0, 0, 0}, forward{0, 0, 1};

  TW3DMatrix view{};                             // columns right, up, forward
  TW3DMatrix cameraToWorld{};                    // inverse of view
  TW3DMatrix cameraMatrix{};                     // view with right scaled by scaleX, up by scaleY
  TW3DMatrix inverseCamera{};                    // inverse of cameraMatrix
  TW3DMatrix cameraMatrixCopy{};                 // the copy the game camera reads
  TW3DMatrix objectTransform{};                  // camera matrix x object matrix, filled by object drawing
  const TW3DMatrix* currentTransform = nullptr;  // cameraMatrix or objectTransform
  TW3DMatrix orientation{};                      // view rotation with y and z exchanged (new y negated), inverted
  TW3DMatrix heading{};                          // rotation about y by the camera's heading + pi/2

  float clipPlane[4] = {0, 1, 0, 0};        // world: a x + b y + c z + d = 0
  float clipPlaneCamera[4] = {0, 1, 0, 0};  // the same in view space

  TW3DVector lightPosition{-500000.0f, 500000.0f, -500000.0f};
  TW3DVector lightCamera{0, 1, 0};     // lightPosition under the camera matrix
  TW3DVector lightDirection{1, 0, 0};  // set by the renderer and the game
  platform::d3d::Light deviceLight{};  // light 0 as the device is given it

  std::int32_t overrideMode = 0;  // 0 none, 1 fixed target, 2 fixed eye and target
  TW3DVector overrideEye{0, 0, 0}, overrideTarget{0, 0, 0};

  float letterbox = 0.0f;  // 0 none .. 1 full

  TW3DCameraShake* shakes = nullptr;
  std::int32_t shakesEnabled = 1;

  TW3DMaterial* defaultMaterial = nullptr;  // blend kind 0, no texture
  RateTimer clock{"TW3DCamera"};

  static constexpr TW3DVector kFarLightPoint{-500000.0f, 500000.0f, -500000.0f};

  // The one camera.
  static TW3DCamera& Get();

  // Renderer start: re-bases the clock, identity matrices, near 3.5, the
  // viewport, eye (20, 20, 20) toward the origin, and the default material
  // (made once; a later start keeps it).
  static void Init(std::int32_t width, std::int32_t height);
  // Renderer finish: frees the shakes and the default material.
  static void Close();
  // The older name of Init.
  static void Open(std::int32_t width, std::int32_t height) { Init(width, height); }

  // Sizes, derived values, the 70-degree field and the scales.
  static void SetViewport(std::int32_t width, std::int32_t height);

  static void BuildLookAt(TW3DMatrix& out, const TW3DVector& eye, const TW3DVector& target, int storeForward);
  static void SetLookAt(const TW3DVector& eye, const TW3DVector& target);
  // As SetLookAt, but the view rotation comes from `orientation` (its rows
  // the camera's right, up and backward axes); the caller's matrix is left
  // holding the rewritten, normalised rotation.
  static void SetLookAtWithOrientation(const TW3DVector& eye, const TW3DVector& target, TW3DMatrix& orientation);

  // 0 behind the near distance (outputs untouched); 1 off screen; 2 on screen.
  static int ProjectPoint(const TW3DVector& p, std::int32_t* x, std::int32_t* y);
  // The same, the depth written first, always.
  static int ProjectToScreen(const TW3DVector& p, std::int32_t* x, std::int32_t* y, float* depth);
  static int ProjectToScreenF(const TW3DVector& p, float* x, float* y, float* depth);
  static int IsPointOnScreen(const TW3DVector& p);
  // The older name of IsPointOnScreen.
  static int GetScreenRect(const TW3DVector& p) { return IsPointOnScreen(p); }

  // The world point under a screen pixel at `depth` along the view (0: on
  // the near plane).
  static void ScreenToWorldRay(std::int32_t sx, std::int32_t sy, TW3DVector& out, float depth);

  static void SetClipPlane(const float plane[4]);

  // Height of each cinema bar: trunc((height - width x 0.5625) x amount) / 2.
  static std::int32_t GetLetterboxHeight();
  static void ScreenToViewFraction(std::int32_t sx, std::int32_t sy, float* u, float* v);
  static void ViewFractionToScreen(float u, float v, std::int32_t* sx, std::int32_t* sy);

  // Returns duration; a duration below 1 adds nothing.
  static std::int32_t AddShake(float range, float x, float y, float z, float amplitude, std::int32_t duration,
                               std::int32_t verticalOnly);
  static void ApplyShake(TW3DVector& eye, TW3DVector& target);
  // Ages the shakes by the frame's milliseconds and frees the expired ones.
  static void UpdateShakes(std::int32_t frameMilliseconds);
  static std::int32_t ShakeCount();

  // The older name of TW3DRender::SetLightPosition (it copies out the world position).
  static TW3DVector& WorldToCamera(TW3DVector& out, const TW3DVector& point);

 private:
  static void FinishSetUp();
};

namespace TW3DRender {
// Makes `point` the engine light's world position (device light 0 too) and
// keeps its camera-space image; copies the world position into `out`.
TW3DVector& SetLightPosition(TW3DVector& out, const TW3DVector& point);
// The older name of AddShake.
inline std::int32_t AddDynamicLight(float range, float x, float y, float z, float amplitude, std::int32_t duration,
                                    std::int32_t verticalOnly) {
  return TW3DCamera::AddShake(range, x, y, z, amplitude, duration, verticalOnly);
}
// The older name of GetLetterboxHeight.
inline std::int32_t GetLetterboxBarHeight() { return TW3DCamera::GetLetterboxHeight(); }
// The older name of UpdateShakes.
inline void AgeTimedList(std::int32_t frameMilliseconds) { TW3DCamera::UpdateShakes(frameMilliseconds); }
}  // namespace TW3DRender

inline TW3DVector& TW3DCamera::WorldToCamera(TW3DVector& out, const TW3DVector& point) {
  return TW3DRender::SetLightPosition(out, point);
}
