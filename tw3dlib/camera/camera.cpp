/*
 * Turns an eye and a target into the matrices, planes and light image that the drawing code reads,
 * all kept in one shared camera record. SetLookAt and SetLookAtWithOrientation apply the overrides
 * and the nearest shake, build the view, then hand over to FinishSetUp, which derives the rest
 * from it. The viewport comes first, because FinishSetUp uses the scales that SetViewport
 * computes. The projection methods then read the finished matrices, while ScreenToWorldRay goes
 * the other way from a pixel. Shakes live in a linked list that is added to, aged and applied by
 * separate calls.
 */
#include "tw3dlib/camera/camera.h"

#include <cmath>

#include "platform/win/clock.h"
#include "tw3dlib/engine/angle_xz.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/maths/angles.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/simd/float_to_int.h"

namespace {

TW3DCamera gCamera;

// TransformPoint works in place, so the point is copied first and the caller's stays as it was.
TW3DVector Transformed(const TW3DMatrix& m, const TW3DVector& p) {
  TW3DVector q = p;
  m.TransformPoint(q);
  return q;
}

// A matrix is four rows of three floats with the translation in the last row, so a column's
// elements lie three apart.
TW3DVector Column(const TW3DMatrix& m, int c) { return {m.m[c], m.m[3 + c], m.m[6 + c]}; }

// The view translation for the rotation already in `m`: (-right . eye, -up . eye, -forward . eye).
void SetViewTranslation(TW3DMatrix& m, const TW3DVector& eye) {
  // With the eye at (20, 20, 20) looking at the origin, forward is about (-0.577, -0.577, -0.577)
  // and the third term becomes 34.64, the origin's depth in view space.
  for (int c = 0; c < 3; ++c) m.m[9 + c] = -Column(m, c).Dot(eye);
}

// The camera-space form of the world plane: the normal turned by the view
// rotation, the constant from the plane's nearest point to the origin.
void PlaneToCamera(TW3DCamera& cam) {
  const float* p = cam.clipPlane;
  // The squared length of the normal. Dividing by it below lets callers pass planes whose normal
  // is not of unit length.
  const float nn = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
  const TW3DVector n{p[0], p[1], p[2]};
  TW3DVector rotated{};
  // A normal is a direction, so the view's translation row takes no part; it enters through the
  // point carried over below.
  rotated.Set(n.x * cam.view.m[0] + n.y * cam.view.m[3] + n.z * cam.view.m[6],
              n.x * cam.view.m[1] + n.y * cam.view.m[4] + n.z * cam.view.m[7],
              n.x * cam.view.m[2] + n.y * cam.view.m[5] + n.z * cam.view.m[8]);
  cam.clipPlaneCamera[0] = rotated.x;
  cam.clipPlaneCamera[1] = rotated.y;
  cam.clipPlaneCamera[2] = rotated.z;
  if (nn == 0.0f) {
    // A plane without a normal has no point to carry over; its constant stays.
    cam.clipPlaneCamera[3] = p[3];
    return;
  }
  // k times n is the point of the plane nearest the origin. For the plane (0, 2, 0, -10), nn is 4
  // and k is 2.5, giving (0, 5, 0), and 2 x 5 - 10 is 0.
  const float k = -p[3] / nn;
  const TW3DVector point = Transformed(cam.view, {k * n.x, k * n.y, k * n.z});
  // Solves the plane equation for its constant at the moved point, so that point lies on the
  // camera-space plane too.
  cam.clipPlaneCamera[3] = -rotated.Dot(point);
}

void SetDeviceView(const TW3DMatrix& view) {
  platform::d3d::Device* device = TW3DRender::Device();
  if (device == nullptr) return;
  platform::d3d::Matrix m;
  // The engine's three columns fill the first three of the device's four; the 1 in the corner
  // keeps the translation row working as a translation.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) m.m[r][c] = view.m[r * 3 + c];
  m.m[3][3] = 1.0f;
  device->SetTransform(platform::d3d::TransformKind::View, m);
}

}  // namespace

TW3DCamera& TW3DCamera::Get() { return gCamera; }

void TW3DCamera::Init(std::int32_t width, std::int32_t height) {
  TW3DCamera& cam = gCamera;
  // The clock keeps counting across renderer restarts: the time since the
  // last base is folded in (at the re-basing rate), then the base restarts.
  const float rate = cam.clock.Rate;
  // GetTime has to run while the temporary rate is in place, and the saved rate goes back before
  // anything else reads the clock.
  cam.clock.Rate = 0.00001f;
  const std::int32_t elapsed = cam.clock.GetTime();
  cam.clock.Rate = rate;
  cam.clock.Accumulated = elapsed;
  cam.clock.StartTick = platform::GetTickCount();

  for (TW3DMatrix* m : {&cam.view, &cam.cameraToWorld, &cam.cameraMatrix, &cam.inverseCamera, &cam.cameraMatrixCopy,
                        &cam.objectTransform, &cam.orientation, &cam.heading})
    m->SetIdentity();
  cam.currentTransform = &cam.cameraMatrix;
  cam.nearDistance = kDefaultNear;
  // nearDistance is set before this because the near-plane half sizes are computed from it, and
  // SetLookAt follows because it needs the scales.
  SetViewport(width, height);
  SetLookAt({20.0f, 20.0f, 20.0f}, {0.0f, 0.0f, 0.0f});
  // One default material for the camera's lifetime: a renderer restart
  // keeps the one it made before instead of making another.
  if (cam.defaultMaterial == nullptr) cam.defaultMaterial = TW3DMaterial::Create(0, nullptr);
}

void TW3DCamera::Close() {
  TW3DCamera& cam = gCamera;
  while (cam.shakes != nullptr) {
    // The link is read before the block holding it is freed. The loop ends with an empty list, so
    // a second Close finds no shakes to free.
    TW3DCameraShake* next = cam.shakes->next;
    TW3DMem::Free(cam.shakes);
    cam.shakes = next;
  }
  TW3DMaterial::Free(cam.defaultMaterial);
  // Init creates a material when this is null, so clearing it lets a later start make a new one.
  cam.defaultMaterial = nullptr;
}

// Also puts the field of view back to the default. The matrices keep the old scales until the next
// look-at call runs FinishSetUp.
void TW3DCamera::SetViewport(std::int32_t width, std::int32_t height) {
  TW3DCamera& cam = gCamera;
  // A viewport needs a pixel: every derived value divides by its sizes.
  cam.width = width > 0 ? width : 1;
  cam.height = height > 0 ? height : 1;
  cam.halfWidth = static_cast<float>(cam.width) * 0.5f;
  cam.halfHeight = static_cast<float>(cam.height) * 0.5f;
  cam.invHalfWidth = 1.0f / cam.halfWidth;
  cam.invHalfHeight = 1.0f / cam.halfHeight;
  cam.aspect = static_cast<float>(cam.width) / static_cast<float>(cam.height);
  // Projected vertices are clamped to these. With the device's pixel
  // centres on whole coordinates and its top-left fill rule, an edge at the
  // last column's (row's) centre does not cover it: clamped geometry never
  // draws the screen's last column and row, which keep the frame's clear.
  cam.maxX = static_cast<float>(cam.width - 1);
  cam.maxY = static_cast<float>(cam.height - 1);
  cam.fov = kDefaultFov;
  const float a = cam.fov * 0.5f;
  const float tanA = std::tan(a);
  // For 640 x 480, tanA is about 0.700, so scaleX is about 1.428 and scaleY about 1.904. After
  // scaling, a point on the edge of the field has x / z or y / z equal to 1 or -1.
  cam.scaleX = 1.0f / tanA;
  cam.scaleY = cam.aspect / tanA;
  // The vertical half angle follows from the horizontal one: at an aspect of 1.333 the 35-degree
  // half field gives about 27.7 degrees.
  const float b = std::atan(tanA / cam.aspect);
  cam.sidePlane = {std::sin(a), 0.0f, std::cos(a)};
  cam.topPlane = {0.0f, std::sin(b), std::cos(b)};
  cam.nearHalfWidth = tanA * cam.nearDistance;
  cam.nearHalfHeight = cam.nearHalfWidth / cam.aspect;
}

void TW3DCamera::BuildLookAt(TW3DMatrix& out, const TW3DVector& eye, const TW3DVector& target, int storeForward) {
  TW3DVector f{};
  target.Subtract(f, eye);
  // Tested on the raw difference, before normalising, so the limit is a sideways distance in world
  // units and not an angle.
  if (std::fabs(f.x) < 0.0001f && std::fabs(f.z) < 0.0001f) {
    // Straight up or down: nudge off the vertical so the up vector survives.
    f.x = f.x > 0.0f ? 0.0001f : -0.0001f;
    f.Normalise();
  } else {
    f.Normalise();  // leaves the zero vector as it is
  }
  // A caller passing 0 can build a view into its own matrix without changing the camera's forward
  // vector.
  if (storeForward != 0) gCamera.forward = f;
  // World up (0, 1, 0) less its part along f. Looking straight down, f is about (-0.00001, -1, 0)
  // after the nudge, which leaves u a small x part to normalise where it would otherwise be zero.
  TW3DVector u{-f.x * f.y, 1.0f - f.y * f.y, -f.z * f.y};
  u.Normalise();
  TW3DVector right{};
  // u and f are unit vectors at right angles, so their cross product needs no normalising.
  u.Cross(right, f);
  out.m[0] = right.x, out.m[1] = u.x, out.m[2] = f.x;
  out.m[3] = right.y, out.m[4] = u.y, out.m[5] = f.y;
  out.m[6] = right.z, out.m[7] = u.z, out.m[8] = f.z;
  SetViewTranslation(out, eye);
}

// Expects view, eye and target to be set for the same frame, and brings everything that depends on
// them up to date.
void TW3DCamera::FinishSetUp() {
  TW3DCamera& cam = gCamera;
  // Orientation: the view rotation with y and z exchanged, the new y negated, inverted.
  cam.orientation.SetIdentity();
  for (int r = 0; r < 3; ++r) {
    cam.orientation.m[r * 3 + 0] = cam.view.m[r * 3 + 0];
    cam.orientation.m[r * 3 + 1] = -cam.view.m[r * 3 + 2];
    cam.orientation.m[r * 3 + 2] = cam.view.m[r * 3 + 1];
  }
  cam.orientation.InvertInPlace();

  cam.cameraMatrix = cam.view;
  // The translation row is scaled along with the rotation, so a transformed point comes out fully
  // scaled and needs just the division by z.
  for (int r = 0; r < 4; ++r) {
    cam.cameraMatrix.m[r * 3 + 0] *= cam.scaleX;
    cam.cameraMatrix.m[r * 3 + 1] *= cam.scaleY;
  }
  TW3DMatrix::Invert(cam.inverseCamera, cam.cameraMatrix);
  cam.cameraMatrixCopy = cam.cameraMatrix;

  PlaneToCamera(cam);

  const float h = AngleXZ(cam.eye, cam.target) + TW_HALF_PI;
  cam.heading.SetIdentity();
  // The y row and column stay identity, so this turns about the vertical axis and carries none of
  // the camera's pitch.
  cam.heading.m[0] = std::cos(h);
  cam.heading.m[8] = cam.heading.m[0];
  cam.heading.m[2] = std::sin(h);
  cam.heading.m[6] = -cam.heading.m[2];

  // The light's camera-space image depends on the camera matrix, so it is redone for each view
  // even if the light has not moved.
  cam.lightCamera = Transformed(cam.cameraMatrix, cam.lightPosition);
  SetDeviceView(cam.view);
  TW3DMatrix::Invert(cam.cameraToWorld, cam.view);
}

void TW3DCamera::SetLookAt(const TW3DVector& eyeIn, const TW3DVector& targetIn) {
  TW3DCamera& cam = gCamera;
  // Overrides and shakes change these copies, so the caller's vectors are left alone.
  TW3DVector eye = eyeIn, target = targetIn;
  if (cam.overrideMode == 2) {
    eye = cam.overrideEye;
    target = cam.overrideTarget;
  } else if (cam.overrideMode == 1) {
    target = cam.overrideTarget;
  }
  // Runs before cam.eye is replaced, so distances to the shakes are measured from the eye of the
  // previous set-up.
  ApplyShake(eye, target);
  cam.eye = eye;
  cam.target = target;
  BuildLookAt(cam.view, eye, target, 1);
  FinishSetUp();
}

void TW3DCamera::SetLookAtWithOrientation(const TW3DVector& eyeIn, const TW3DVector& targetIn,
                                          TW3DMatrix& orientation) {
  TW3DCamera& cam = gCamera;
  TW3DVector eye = eyeIn, target = targetIn;
  // Override mode 1 has no effect here. The target feeds the stored target, forward and heading,
  // while the view rotation comes from `orientation`.
  if (cam.overrideMode == 2) {
    eye = cam.overrideEye;
    target = cam.overrideTarget;
  }
  ApplyShake(eye, target);
  cam.eye = eye;
  cam.target = target;
  BuildLookAt(cam.view, eye, target, 1);
  // The orientation's rows are the camera's right, up and backward axes;
  // they become the view's columns.
  TW3DMatrix rotated = orientation;
  for (int r = 0; r < 3; ++r) {
    rotated.m[r * 3 + 0] = orientation.m[0 + r];
    rotated.m[r * 3 + 1] = orientation.m[3 + r];
    rotated.m[r * 3 + 2] = -orientation.m[6 + r];
  }
  rotated.NormaliseRows();
  for (int i = 0; i < 9; ++i) orientation.m[i] = rotated.m[i];
  for (int i = 0; i < 9; ++i) cam.view.m[i] = rotated.m[i];
  // BuildLookAt computed its translation for the rotation just replaced, so it has to be worked
  // out again for the new axes.
  SetViewTranslation(cam.view, eye);
  FinishSetUp();
}

int TW3DCamera::ProjectToScreenF(const TW3DVector& p, float* x, float* y, float* depth) {
  const TW3DCamera& cam = gCamera;
  const TW3DVector c = Transformed(cam.cameraMatrix, p);
  *depth = c.z;
  // Leaves before the divisions by c.z and before x and y are written.
  if (c.z < cam.nearDistance) return 0;
  // -1 to 1 maps onto the viewport's width: at 640 pixels, c.x / c.z of 0.5 gives 1.5 x 320 = 480.
  // The y line subtracts because screen y grows downward.
  const float sx = (1.0f + c.x / c.z) * cam.halfWidth;
  const float sy = (1.0f - c.y / c.z) * cam.halfHeight;
  *x = sx;
  *y = sy;
  const float w = static_cast<float>(cam.width), h = static_cast<float>(cam.height);
  return sx < 0.0f || sy < 0.0f || sx >= w || sy >= h ? 1 : 2;
}

int TW3DCamera::ProjectToScreen(const TW3DVector& p, std::int32_t* x, std::int32_t* y, float* depth) {
  const TW3DCamera& cam = gCamera;
  float fx = 0.0f, fy = 0.0f;
  if (ProjectToScreenF(p, &fx, &fy, depth) == 0) return 0;
  const std::int32_t ix = TWFloatToInt(fx), iy = TWFloatToInt(fy);
  *x = ix;
  *y = iy;
  // Tested again on the converted integers, so the result describes the pixel returned and can
  // differ from the float version's close to an edge.
  return ix < 0 || iy < 0 || ix >= cam.width || iy >= cam.height ? 1 : 2;
}

int TW3DCamera::ProjectPoint(const TW3DVector& p, std::int32_t* x, std::int32_t* y) {
  float depth = 0.0f;
  return ProjectToScreen(p, x, y, &depth);
}

int TW3DCamera::IsPointOnScreen(const TW3DVector& p) {
  std::int32_t x = 0, y = 0;
  return ProjectPoint(p, &x, &y) == 2 ? 1 : 0;
}

// Undoes the projection: pixel to near-plane offset, then along the view axes from the eye. At 640
// pixels wide and near 3.5, sx 480 gives a cx of about 1.23.
void TW3DCamera::ScreenToWorldRay(std::int32_t sx, std::int32_t sy, TW3DVector& out, float depth) {
  const TW3DCamera& cam = gCamera;
  float cx = (static_cast<float>(sx) - cam.halfWidth) * cam.nearHalfWidth / cam.halfWidth;
  float cy = (cam.halfHeight - static_cast<float>(sy)) * cam.nearHalfHeight / cam.halfHeight;
  float cz = cam.nearDistance;
  if (depth != 0.0f) {
    // Offsets grow in proportion to depth: a depth of 35 with near 3.5 multiplies cx and cy by 10.
    const float k = depth / cam.nearDistance;
    cx *= k;
    cy *= k;
    cz = depth;
  }
  const TW3DVector right = Column(cam.view, 0), up = Column(cam.view, 1), fwd = Column(cam.view, 2);
  const TW3DVector eye = cam.eye;
  out.Set(eye.x + cx * right.x + cy * up.x + cz * fwd.x, eye.y + cx * right.y + cy * up.y + cz * fwd.y,
          eye.z + cx * right.z + cy * up.z + cz * fwd.z);
}

void TW3DCamera::SetClipPlane(const float plane[4]) {
  for (int i = 0; i < 4; ++i) gCamera.clipPlane[i] = plane[i];
  // Converted at once against the current view; FinishSetUp repeats it whenever the view changes.
  PlaneToCamera(gCamera);
}

std::int32_t TW3DCamera::GetLetterboxHeight() {
  const TW3DCamera& cam = gCamera;
  // At 640 x 480 with letterbox 1 this is 480 - 360 = 120, so each bar is 60 pixels high. A 16:9
  // viewport gives 0.
  const float bars = (static_cast<float>(cam.height) - static_cast<float>(cam.width) * 0.5625f) * cam.letterbox;
  return TWFloatToInt(bars) / 2;
}

void TW3DCamera::ScreenToViewFraction(std::int32_t sx, std::int32_t sy, float* u, float* v) {
  const TW3DCamera& cam = gCamera;
  // v runs over the picture between the bars: with 60-pixel bars on 480 rows, sy 240 gives 180 /
  // 360 = 0.5.
  const std::int32_t bar = GetLetterboxHeight();
  *u = static_cast<float>(sx) / static_cast<float>(cam.width);
  *v = static_cast<float>(sy - bar) / static_cast<float>(cam.height - 2 * bar);
}

// The inverse of ScreenToViewFraction. The added 0.5 rounds to the nearest pixel: v 0.5 with
// 60-pixel bars gives 240.5, hence 240.
void TW3DCamera::ViewFractionToScreen(float u, float v, std::int32_t* sx, std::int32_t* sy) {
  const TW3DCamera& cam = gCamera;
  const std::int32_t bar = GetLetterboxHeight();
  *sx = TWFloatToInt(u * static_cast<float>(cam.width) + 0.5f);
  *sy = TWFloatToInt(static_cast<float>(bar) + static_cast<float>(cam.height - 2 * bar) * v + 0.5f);
}

std::int32_t TW3DCamera::AddShake(float range, float x, float y, float z, float amplitude, std::int32_t duration,
                                  std::int32_t verticalOnly) {
  // The strength fades by time left / duration: a shake without a duration
  // would shake by NaN, so it is never added.
  if (duration < 1) return duration;
  auto* s = static_cast<TW3DCameraShake*>(TW3DMem::Alloc(sizeof(TW3DCameraShake)));
  if (s == nullptr) return duration;
  *s = {gCamera.shakes, range, x, y, z, amplitude, duration, duration, verticalOnly};
  // The list now owns the record, until UpdateShakes finds it expired or Close frees it.
  gCamera.shakes = s;
  return duration;
}

void TW3DCamera::ApplyShake(TW3DVector& eye, TW3DVector& target) {
  const TW3DCamera& cam = gCamera;
  if (cam.shakes == nullptr || cam.shakesEnabled == 0) return;
  const TW3DCameraShake* best = nullptr;
  float bestDistance = 0.0f;
  for (const TW3DCameraShake* s = cam.shakes; s != nullptr; s = s->next) {
    const float dx = s->x - cam.eye.x, dy = s->y - cam.eye.y, dz = s->z - cam.eye.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // One shake acts at a time, the nearest. The strict comparison lets the newest win a tie,
    // since it comes first in the list.
    if (best == nullptr || d < bestDistance) {
      best = s;
      bestDistance = d;
    }
  }
  // A distance equal to the range is already outside, and the negated form also rejects a NaN
  // distance.
  if (!(bestDistance < best->range)) return;
  // With 250 of 1000 milliseconds left and amplitude 8, e is 2 and each offset falls between -2
  // and 2. Eye and target draw separately, so the view turns as well as shifts.
  const float e = static_cast<float>(best->timeLeft) / static_cast<float>(best->duration) * best->amplitude;
  if (best->verticalOnly != 0) {
    eye.y += RandomFloatRange(-e, e);
    target.y += RandomFloatRange(-e, e);
    return;
  }
  eye.x += RandomFloatRange(-e, e);
  eye.y += RandomFloatRange(-e, e);
  eye.z += RandomFloatRange(-e, e);
  target.x += RandomFloatRange(-e, e);
  target.y += RandomFloatRange(-e, e);
  target.z += RandomFloatRange(-e, e);
}

void TW3DCamera::UpdateShakes(std::int32_t frameMilliseconds) {
  // Switching shakes off also stops their ageing, so they resume with the time they had left.
  if (gCamera.shakesEnabled == 0) return;
  // Points at the pointer leading to the current record, so the head is unlinked in the same way
  // as the others.
  TW3DCameraShake** link = &gCamera.shakes;
  while (*link != nullptr) {
    TW3DCameraShake* s = *link;
    s->timeLeft -= frameMilliseconds;
    if (s->timeLeft <= 0) {
      *link = s->next;
      TW3DMem::Free(s);
    } else {
      link = &s->next;
    }
  }
}

std::int32_t TW3DCamera::ShakeCount() {
  std::int32_t n = 0;
  for (const TW3DCameraShake* s = gCamera.shakes; s != nullptr; s = s->next) ++n;
  return n;
}

TW3DVector& TW3DRender::SetLightPosition(TW3DVector& out, const TW3DVector& point) {
  TW3DCamera& cam = TW3DCamera::Get();
  // Copied first, so `out` and `point` may be the same vector.
  const TW3DVector p = point;
  cam.lightPosition = p;
  cam.deviceLight.position[0] = p.x;
  cam.deviceLight.position[1] = p.y;
  cam.deviceLight.position[2] = p.z;
  // Without a device the position is still kept in the camera record.
  if (platform::d3d::Device* device = TW3DRender::Device()) device->SetLight(0, cam.deviceLight);
  cam.lightCamera = Transformed(cam.cameraMatrix, p);
  out = p;
  return out;
}
