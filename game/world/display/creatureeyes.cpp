/*
 * Draws two textured eyeballs and their lids on a posed creature body. For each eye, EyeSet::Draw
 * takes a point and normal from the pose through EyeFrame, asks EyeAxis for a direction, eases it
 * through three smoothers and builds the eyeball's matrix; the lid is then hinged by LidAngle from
 * that eased direction. The smoothers live in the EyeSet and carry over from frame to frame, while
 * the two meshes and the light are globals shared by all sets. The light has to be stored before a
 * mesh is drawn, because the part callback reads it from there.
 */
#include "game/world/display/creatureeyes.h"

#include <array>
#include <cmath>

#include "game/core/kernel/gdata.h"
#include "tw3dlib/creature/body_core.h"
#include "tw3dlib/creature/creature_body.h"
#include "tw3dlib/maths/fixed_trig.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/surface_points.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "tw3dlib/meshdraw/pipeline.h"
#include "tw3dlib/render/render_states.h"

namespace creatureeyes {

namespace {

constexpr float kPi = 3.14159265f;
constexpr const char* kEyeballFile = "Data\\eyeball.t3d";
constexpr const char* kEyelidFile = "Data\\eyelid.t3d";
// The blink's closing and opening each take this long.
constexpr int32_t kBlinkMilliseconds = 200;

// The shared meshes (null until first use; a missing file is tried once).
TW3DMesh* g_eyeball = nullptr;
TW3DMesh* g_eyelid = nullptr;
// Set before the loads are tried, so a missing file is not looked for again each frame;
// ReleaseMeshes clears it.
bool g_loaded = false;
uint32_t g_light = 0xFFFFFFFFu;

// DrawParts takes this as a plain function pointer, so the light reaches it through g_light. The
// alpha is forced to full whatever the material or light carries.
void DrawInLight(TW3DPrimitive* primitive) {
  TW3DRender::ObjectColour() = TW3DPrimitive::ModulateColour(primitive->material.colour, g_light) | 0xFF000000u;
  TW3DPrimitive::Draw(primitive);
}

void LoadMeshes() {
  if (g_loaded) return;
  g_loaded = true;
  g_eyeball = TW3DMesh::Load(kEyeballFile, 0);
  g_eyelid = TW3DMesh::Load(kEyelidFile, 0);
}

TW3DVector Unit(TW3DVector v) {
  v.Normalise();
  return v;
}

TW3DVector Cross(const TW3DVector& a, const TW3DVector& b) {
  TW3DVector out;
  a.Cross(out, b);
  return out;
}

TW3DVector Scaled(const TW3DVector& v, float k) { return TW3DVector{v.x * k, v.y * k, v.z * k}; }

// Each axis fills one row and is scaled by s; the place in m[9..11] is not scaled, so s sizes the
// mesh about its own origin.
TW3DMatrix FromRows(const TW3DVector& x, const TW3DVector& y, const TW3DVector& z, const TW3DVector& at, float s) {
  TW3DMatrix m;
  const TW3DVector rows[3] = {x, y, z};
  for (int r = 0; r < 3; ++r) {
    m.m[3 * r] = rows[r].x * s;
    m.m[3 * r + 1] = rows[r].y * s;
    m.m[3 * r + 2] = rows[r].z * s;
  }
  m.m[9] = at.x;
  m.m[10] = at.y;
  m.m[11] = at.z;
  return m;
}

// The draw state is given the address of the local toCamera, so the kept matrix must be put back
// before returning, or the state would point at a dead stack object.
void DrawMesh(TW3DMesh* mesh, const TW3DMatrix& world, const TW3DMatrix& camera) {
  TW3DMatrix toCamera = world;
  toCamera.PostMultiply(camera);
  TW3DDrawState& state = TW3DDrawState::Get();
  const TW3DMatrix* keptMatrix = state.objectMatrix;
  const uint32_t keptColour = TW3DRender::ObjectColour();
  state.objectMatrix = &toCamera;
  TW3DMeshDraw::DrawParts(mesh, nullptr, &DrawInLight);
  TW3DRender::ObjectColour() = keptColour;
  state.objectMatrix = keptMatrix;
}

// Eye record i's place and unit normal in the pose; without the record the
// head bone's place and straight down.
void EyeFrame(const TW3DCreature& drawn, const TW3DMesh& mesh, const std::vector<TW3DMatrix>& pose, int i,
              TW3DVector* at, TW3DVector* normal) {
  // Records 0 and 1 are the eyeballs, 2 and 3 their lids. The pose must hold every bone of the
  // mesh before the surface point is computed from it. With neither a usable record nor a valid
  // head bone, `at` keeps the caller's value.
  const TW3DCreatureKeys::EyeRecord& record = drawn.keys.eyes[static_cast<std::size_t>(i)];
  if (record.present != 0 && static_cast<int32_t>(pose.size()) >= mesh.boneCount &&
      TW3DMeshSurface::GetSurfacePoint(record.point, mesh, pose.data(), at, normal)) {
    normal->Normalise();
    return;
  }
  const int32_t head = drawn.keys.headBone;
  if (head >= 0 && head < static_cast<int32_t>(pose.size())) {
    const TW3DMatrix& m = pose[static_cast<std::size_t>(head)];
    *at = TW3DVector{m.m[9], m.m[10], m.m[11]};
  }
  *normal = TW3DVector{0.0f, -1.0f, 0.0f};
}

}  // namespace

float EyeSize(float userSize, float alignment, float eyeScale, int32_t eyelidState) {
  const float clamped = userSize < 0.0f ? 0.0f : (userSize > 2.0f ? 2.0f : userSize);
  // The middle slope meets both ends: 1.8 at size 0 and 0.8 at size 2. Example: size 1, alignment
  // 0 and eye scale 1 give 1.0 * 1.3 * 0.1 = 0.13, or 0.143 wide-eyed. Past size 2 both factors
  // stay fixed and the eye grows in step with userSize.
  const float k = userSize <= 0.0f ? 1.8f : (userSize >= 2.0f ? 0.8f : 1.8f - 0.5f * userSize);
  float s = (1.1f - 0.1f * clamped) * (1.0f + 0.05f * alignment) * k * eyeScale * userSize * 0.1f;
  if (eyelidState == kWideEyed) s *= 1.1f;
  return s;
}

TW3DVector EyeAxis(int32_t eyelidState, const TW3DVector& eye, const TW3DVector& normal, const TW3DVector* lookPoint,
                   float heading, const int32_t tremble[3]) {
  float sine = 0.0f, cosine = 1.0f;
  TWFixedSinCos(heading, &sine, &cosine);
  TW3DVector d{-sine, 0.0f, cosine};
  if (eyelidState != kBlinkingStraightAhead && lookPoint != nullptr)
    d = Unit(TW3DVector{eye.x - lookPoint->x, eye.y - lookPoint->y, eye.z - lookPoint->z});
  if (eyelidState == kWideEyed) {
    // 100 is the still value: 0 gives -0.9 and 200 gives +0.9.
    d.x += static_cast<float>(tremble[0] - 100) * 0.009f;
    d.y += static_cast<float>(tremble[1] - 100) * 0.009f;
    d.z += static_cast<float>(tremble[2] - 100) * 0.009f;
  }
  const float t = normal.Dot(d);
  // Adding the shortfall along the unit normal brings the dot product up to 0.1. Example: t = -0.5
  // adds 0.6 of the normal. A direction straight into the head thus ends up along the normal
  // instead of vanishing.
  if (t < 0.1f) d = TW3DVector{d.x + normal.x * (0.1f - t), d.y + normal.y * (0.1f - t), d.z + normal.z * (0.1f - t)};
  return Unit(d);
}

float LidAngle(int32_t eyelidState, int32_t blinkPhase, int32_t blinkTimer, float droop, float q, float restAngle,
               float closedAngle, float openAngle) {
  const float closed = closedAngle * kPi;
  switch (eyelidState) {
    case kLidsClosed:
      return closed;
    case kLidsBlinking:
    case kBlinkingStraightAhead: {
      // Rounding can take the dot product of two unit vectors just past 1, outside the arcsine's
      // domain.
      const float sineOf = q < -1.0f ? -1.0f : (q > 1.0f ? 1.0f : q);
      const float open = openAngle * kPi - TWFixedAsin(sineOf) + 0.3f * droop;
      // The timer counts down in both phases, and 0.005 is 1 / kBlinkMilliseconds, so the two must
      // change together. Example: with 50 ms left, the closing lid is three quarters of the way to
      // closed, and the opening lid has one quarter left to go.
      const float k = static_cast<float>(kBlinkMilliseconds - blinkTimer) * 0.005f;
      if (blinkPhase == 1) return open + (closed - open) * k;
      if (blinkPhase == 2) return open + static_cast<float>(blinkTimer) * 0.005f * (closed - open);
      return open;
    }
    default:
      return restAngle * kPi;
  }
}

int EyeSet::Draw(const TW3DCreature& drawn, const TW3DMesh& mesh, const std::vector<TW3DMatrix>& pose,
                 const TW3DBodyCore& body, uint32_t light, const TW3DMatrix& camera) {
  LoadMeshes();
  g_light = light | 0xFF000000u;
  const int32_t state = body.eyelidState;
  // Stand-in: the face code does not set a droop yet (0: the eyes move and the lids sit as for an alert
  // creature). Replaced by: the creature's face expressions.
  const float droop = 0.0f;
  const float s = EyeSize(body.userSize, body.morphWeightA, drawn.keys.eyeScale, state);
  // With no droop the rate is 0.15, and 0.75 in the wide-eyed state, so the tremble is not
  // smoothed away.
  float rate = 0.3f / (droop + 2.0f);
  if (state == kWideEyed) rate *= 5.0f;
  const float seconds = static_cast<float>(body.intTimeInc) * 0.001f;
  const std::array<float, 3>& lid = drawn.keys.lidAngles[1];
  int drawnMeshes = 0;
  for (int i = 0; i < 2; ++i) {
    if (drawn.keys.eyes[static_cast<std::size_t>(i)].present == 0) continue;
    TW3DVector p{}, n{};
    EyeFrame(drawn, mesh, pose, i, &p, &n);
    int32_t tremble[3] = {100, 100, 100};
    if (state == kWideEyed)
      for (int32_t& t : tremble) t = static_cast<int32_t>(GameQuickRand(201));
    const TW3DVector d = EyeAxis(state, p, n, body.HasLookPoint() ? &body.lookPoint : nullptr, body.heading, tremble);
    const float target[3] = {d.x, d.y, d.z};
    for (int k = 0; k < 3; ++k) {
      SmoothFloat& smoother = look_[i][k];
      // The first drawn frame snaps to the target; otherwise the eye would swing in from the
      // smoother's starting value. Each eye keeps its own flag, since one may have no record.
      if (!started_[i]) {
        smoother.Reset(target[k]);
      } else {
        smoother.SetTarget(target[k], 0.0f, rate);
        smoother.Update(seconds);
      }
    }
    started_[i] = true;
    // The three components are eased separately, so their sum is no longer of unit length.
    const TW3DVector z = Unit(TW3DVector{look_[i][0].value, look_[i][1].value, look_[i][2].value});
    // Taken flat and square to z, so the eyeball turns without rolling.
    const TW3DVector x = Unit(TW3DVector{-z.z, 0.0f, z.x});
    const TW3DVector y = Cross(z, x);
    const float depth = drawn.keys.eyes[static_cast<std::size_t>(i)].value;
    // The surface point is moved inward by the record's depth, to seat the eyeball in the head.
    eyeball_[i] = FromRows(x, y, z, TW3DVector{p.x - n.x * depth, p.y - n.y * depth, p.z - n.z * depth}, s);
    if (g_eyeball != nullptr) {
      DrawMesh(g_eyeball, eyeball_[i], camera);
      ++drawnMeshes;
    }
    // By now the eyeball is drawn and counted; only the lid is skipped.
    if (drawn.keys.eyes[static_cast<std::size_t>(i) + 2].present == 0) continue;
    TW3DVector p2{}, n2{};
    EyeFrame(drawn, mesh, pose, i + 2, &p2, &n2);
    const TW3DVector lz = Unit(Scaled(n2, -1.0f));
    // The difference is reversed for the second eye, so the hinge axes of the two lids run the
    // same way across the face.
    TW3DVector lx = i == 1 ? TW3DVector{p.x - p2.x, p.y - p2.y, p.z - p2.z} : TW3DVector{p2.x - p.x, p2.y - p.y, p2.z - p.z};
    const TW3DVector ly = Unit(Cross(lz, lx));
    // The line between the two points need not be square to lz, so the hinge is rebuilt from the
    // other two axes.
    lx = Unit(Cross(ly, lz));
    // Uses the eased direction, so an open lid follows the eyeball as drawn and not its target.
    const float q = lz.Dot(z);
    const float angle = LidAngle(state, body.blinkPhase, body.blinkTimer, droop, q, lid[0], lid[1], lid[2]);
    float sine = 0.0f, cosine = 1.0f;
    TWFixedSinCos(angle, &sine, &cosine);
    // Turns the lid's y and z about the hinge lx: angle 0 leaves them alone, a quarter turn puts y
    // onto lz.
    const TW3DVector turnedY{ly.x * cosine + lz.x * sine, ly.y * cosine + lz.y * sine, ly.z * cosine + lz.z * sine};
    const TW3DVector turnedZ{lz.x * cosine - ly.x * sine, lz.y * cosine - ly.y * sine, lz.z * cosine - ly.z * sine};
    lid_[i] = FromRows(lx, turnedY, turnedZ, p, s);
    if (g_eyelid != nullptr) {
      DrawMesh(g_eyelid, lid_[i], camera);
      ++drawnMeshes;
    }
  }
  return drawnMeshes;
}

// Every EyeSet draws these same meshes, so this is for when all drawn bodies go. A later Draw
// loads them again.
void ReleaseMeshes() {
  if (g_eyeball != nullptr) TW3DMesh::Release(g_eyeball);
  if (g_eyelid != nullptr) TW3DMesh::Release(g_eyelid);
  g_eyeball = g_eyelid = nullptr;
  g_loaded = false;
}

}  // namespace creatureeyes
