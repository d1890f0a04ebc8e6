// The sun with its glare and the moon with its halo, its phase and its
// reflection under the sea: the bodies the sky draws over its dome.
#include <cmath>
#include <ctime>

#include "platform/d3d/d3d.h"
#include "platform/win/clock.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/overlay.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/sky/sky.h"
#include "tw3dlib/sky/time_of_day.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSunAngle = 2.3561945f;  // 3 pi / 4
constexpr float kMoonTilt = 0.1308997f;
constexpr std::uint32_t kDrawFlags = TW3DObject::kClip;

TW3DSky::DateSource gDate = nullptr;

std::int64_t DateNow() { return gDate != nullptr ? gDate() : static_cast<std::int64_t>(std::time(nullptr)); }

// In a storm with fog on, the bodies fade by the storm's strength.
float StormDivisor() {
  const TW3DSkyState& s = TW3DSky::State();
  const float storm = s.stormDarkness > 1.0f ? 1.0f : s.stormDarkness;
  // The divisor is 1 without a storm or with fog off, and 9 at full strength. A strength of 0.5
  // gives 5, so an alpha of 200 becomes 40.
  return storm > 0.0f && TW3DOptions().fog != 0 ? storm * 8.0f + 1.0f : 1.0f;
}

// Null meshes, parts and primitives are skipped, so callers need not check that a load succeeded.
// partLimit caps the parts visited: 1 << 30 takes in the whole mesh, 1 the first part alone.
void ForEachPrimitive(TW3DMesh* mesh, int partLimit, void (*each)(TW3DPrimitive*, void*), void* context) {
  if (mesh == nullptr) return;
  const int parts = partLimit < mesh->partCount ? partLimit : mesh->partCount;
  for (int p = 0; p < parts; ++p) {
    TW3DPart* part = mesh->parts[p];
    if (part == nullptr) continue;
    for (int i = 0; i < part->primitiveCount; ++i)
      if (part->primitives[i] != nullptr) each(part->primitives[i], context);
  }
}

TW3DVector Scaled(const TW3DVector& v, float k) { return {v.x * k, v.y * k, v.z * k}; }
TW3DVector Plus(const TW3DVector& a, const TW3DVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TW3DVector Minus(const TW3DVector& a, const TW3DVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Unit(const TW3DVector& v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return len > 0.0f ? Scaled(v, 1.0f / len) : TW3DVector{0.0f, 0.0f, 1.0f};
}
TW3DVector Row(const TW3DMatrix& m, int r) { return {m.m[r * 3], m.m[r * 3 + 1], m.m[r * 3 + 2]}; }
void SetRow(TW3DMatrix& m, int r, const TW3DVector& v) {
  m.m[r * 3] = v.x;
  m.m[r * 3 + 1] = v.y;
  m.m[r * 3 + 2] = v.z;
}
void ScaleRotation(TW3DMatrix& m, float k) {
  for (int i = 0; i < 9; ++i) m.m[i] *= k;
}

}  // namespace

void TW3DSky::OpenBodies() {
  TW3DSkyState& s = State();
  CloseBodies();
  s.moonScale = 4.0f;
  s.glare = 0.0f;
  s.clockSeconds = 0;
  TW3DTexture* weather = TW3DOverlay::SkyTexture(0);
  TW3DTexture* sun = TW3DOverlay::SkyTexture(1);
  s.moonMesh = TW3DMesh::Load("Data\\WeatherSystem\\moon.t3d", 0);
  ForEachPrimitive(
      s.moonMesh, 1 << 30,
      [](TW3DPrimitive* p, void* texture) {
        p->material.texture = static_cast<TW3DTexture*>(texture);
        // Textured and opaque (the object's fade gives the moon its alpha),
        // and one-sided: the far half, whose face is the other side of the
        // phase, is never seen through the near one.
        p->material.blendMode = 2;
        p->material.flags = static_cast<std::uint8_t>(p->material.flags & ~TW3DMaterial::kTwoSided);
      },
      weather);
  s.sunMesh = TW3DMesh::Load("Data\\WeatherSystem\\sun.t3d", 0);
  ForEachPrimitive(
      s.sunMesh, 1 << 30,
      [](TW3DPrimitive* p, void* texture) {
        p->material.blendMode = 13;
        p->material.texture = static_cast<TW3DTexture*>(texture);
        p->material.flags |= 1;
      },
      sun);
  // The halo: the weather texture added over the sky.
  s.haloMaterial = TW3DMaterial::Create(13, weather);
  if (s.moonMesh != nullptr && (s.moonObject = TW3DObject::Create(0)) != nullptr) {
    s.moonObject->SetMesh(s.moonMesh);
    s.moonObject->SetLit(false);
  }
  if (s.sunMesh != nullptr && (s.sunObject = TW3DObject::Create(0)) != nullptr) {
    s.sunObject->SetMesh(s.sunMesh);
    s.sunObject->SetLit(false);
  }
  int changed = 0;
  s.moonAngle = GetMoonPhaseAngle(&changed);
  // Needed here because the read above has used up the change: BuildMoonMatrix would see changed
  // as 0 until the next refresh and show the mesh with its loaded coordinates.
  UpdateMoonTexCoords();
}

void TW3DSky::CloseBodies() {
  TW3DSkyState& s = State();
  // Objects go before the meshes they were given, so none is left showing a released mesh.
  // Clearing the pointers lets a second close pass over them.
  for (TW3DObject** o : {&s.sunObject, &s.moonObject}) {
    if (*o != nullptr) (*o)->Release();
    *o = nullptr;
  }
  for (TW3DMesh** m : {&s.sunMesh, &s.moonMesh}) {
    if (*m != nullptr) TW3DMesh::Release(*m);
    *m = nullptr;
  }
  if (s.haloMaterial != nullptr) {
    s.haloMaterial->texture = nullptr;
    TW3DMaterial::Free(s.haloMaterial);
  }
  s.haloMaterial = nullptr;
  s.sunDrawnThisFrame = 0;
}

void TW3DSky::DrawSun() {
  TW3DSkyState& s = State();
  if (s.sunHidden != 0) return;
  s.sunPosition.y = GetSunHeight();
  const float brightness = SunBrightness();
  if (brightness == 0.0f || s.sunObject == nullptr) return;
  s.sunObject->SetPosAngleScale(s.sunPosition, TW3DVector{kSunAngle, 0.0f, 0.0f}, 1.0f);
  s.sunObject->flags |= kDrawFlags;
  const auto alpha = static_cast<std::uint32_t>(static_cast<int>(brightness) / StormDivisor()) & 0xFFu;
  s.sunObject->SetColours(alpha << 24 | 149u << 16 | 124u << 8 | 99u, 0);
  s.sunObject->Render();
  s.sunDrawnThisFrame = 1;
}

// Five lines of sight are tested: to the sun's centre and to four corners 500 units off in x and
// y. A point the land leaves open is then looked up in the depth buffer, if that can be read. Each
// blocked point takes off a fifth: two give (1 - 0.4) * 255 = 153.
float TW3DSky::MeasureSunVisibility() {
  const TW3DSkyState& s = State();
  const TW3DCamera& camera = TW3DCamera::Get();
  const TW3DVector eye = camera.eye;
  const TW3DVector toSun = Unit(Minus(s.sunPosition, eye));
  const float offsets[5][2] = {{0, 0}, {-500, -500}, {-500, 500}, {500, -500}, {500, 500}};
  // The depth buffer is read only at the detail levels whose devices keep
  // one worth reading.
  const int detail = TW3DOptions().detailLevel;
  const std::uint16_t* depth = nullptr;
  int pitch = 0;
  platform::d3d::Device* device = TW3DRender::Device();
  const bool readDepth = (detail == 3 || detail == 4 || detail == 6) && device != nullptr &&
                         device->LockDepth(&depth, &pitch) == platform::d3d::D3D_OK && depth != nullptr;
  int hidden = 0;
  for (const auto& o : offsets) {
    TW3DVector p = Plus(TW3DVector{s.sunPosition.x + o[0], s.sunPosition.y + o[1], s.sunPosition.z},
                        Scaled(toSun, camera.nearDistance));
    // No point aimed at lies lower than 10, so a sun on or under the horizon is tested just above
    // the sea.
    if (p.y < 10.0f) p.y = 10.0f;
    float hx = 0.0f, hz = 0.0f;
    if (TW3DLandscape::IntersectSegment(eye, p, &hx, &hz) != 0) {
      ++hidden;
      continue;
    }
    if (!readDepth) continue;
    std::int32_t sx = 0, sy = 0;
    float d = 0.0f;
    // Any result but 2, or a place outside the view, gives no depth to read, and the point counts
    // as in sight.
    if (TW3DCamera::ProjectToScreen(p, &sx, &sy, &d) != 2) continue;
    if (sx < 0 || sy < 0 || sx >= camera.width || sy >= camera.height) continue;
    const auto* row = reinterpret_cast<const std::uint16_t*>(reinterpret_cast<const std::uint8_t*>(depth) +
                                                             static_cast<std::size_t>(sy) * static_cast<std::size_t>(pitch));
    if (row[sx] < 65000) ++hidden;
  }
  if (readDepth) device->UnlockDepth();
  return (1.0f - 0.2f * static_cast<float>(hidden)) * 255.0f;
}

void TW3DSky::DrawSunGlare() {
  TW3DSkyState& s = State();
  const float brightness = SunBrightness();
  if (s.open == 0 || brightness == 0.0f || s.sunDrawnThisFrame == 0 || s.sunHidden != 0) return;
  // One glare for each drawn sun: the mark is used up here and DrawSun must set it again. The
  // returns above leave s.glare alone, so it resumes from its old level.
  s.sunDrawnThisFrame = 0;
  if (s.sunObject == nullptr) return;
  const float seen = MeasureSunVisibility();
  // The glare closes part of the gap to what is seen, in proportion to the frame time: from 0
  // towards 255, a frame time of 20 adds 255 * 20 * 0.01 = 51. Above 100 it overshoots the target,
  // and the two clamps keep it in range.
  s.glare += (seen - s.glare) * static_cast<float>(TW3DRender::FrameTime()) * 0.01f;
  if (s.glare < 0.0f) s.glare = 0.0f;
  if (s.glare > 255.0f) s.glare = 255.0f;
  const int a = static_cast<int>(static_cast<int>(s.glare * brightness * 0.003921569f) / StormDivisor());
  const auto alpha = static_cast<std::uint32_t>(a) & 0xFFu;
  s.sunObject->SetColours(alpha << 24 | 160u << 16 | 106u << 8 | 53u, 0);
  s.sunObject->SetPosAngleScale(s.sunPosition, TW3DVector{kSunAngle, 0.0f, 0.0f}, 1.8f);
  // The glare ignores the depth buffer because what hides the sun is already measured into its
  // alpha; with the usual test, nearer land would cut into it. The comparison is put back straight
  // after, or later drawing would ignore depth too.
  SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_ALWAYS);
  s.sunObject->flags |= kDrawFlags;
  s.sunObject->Render();
  SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_LESSEQUAL);
}

void TW3DSky::SetDateSource(DateSource source) { gDate = source; }

// From the base day on, the angle falls from 2 pi towards 0 over each moon month. Day 10962 gives
// x = 0 and 2 pi; 15 days later x is 0.508 and the angle 0.492 * 2 pi = 3.09. The whole-number
// division drops the time of day, so the angle steps once a day.
float TW3DSky::MoonPhaseAngleFor(std::int64_t seconds) {
  // Whole days since a new moon, in moon months.
  const std::int64_t days = seconds / 86400 - 10962;
  const double x = static_cast<double>(days) * 0.03386318012808897;
  return static_cast<float>((1.0 - (x - static_cast<double>(static_cast<std::int64_t>(x)))) * 6.2831854820251465);
}

float TW3DSky::GetMoonPhaseAngle(int* changed) {
  TW3DSkyState& s = State();
  const std::uint32_t now = platform::GetTickCount();
  *changed = 0;
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to 0x00000100
  // it is 512.
  if (s.clockSeconds == 0 || now - s.clockTick >= 2000u) {
    s.clockSeconds = DateNow();
    s.clockTick = now;
    *changed = 1;
  }
  return MoonPhaseAngleFor(s.clockSeconds);
}

float TW3DSky::PeekMoonPhaseAngle() {
  const TW3DSkyState& s = State();
  return MoonPhaseAngleFor(s.clockSeconds != 0 ? s.clockSeconds : DateNow());
}

// Coordinates are worked out from the vertex positions, not from the last coordinates, so repeated
// calls do not drift. At 0.0025 a unit, -100 to 100 maps to 0 to 0.5 around 0.25; only u takes the
// phase's turn.
void TW3DSky::UpdateMoonTexCoords() {
  TW3DSkyState& s = State();
  struct Turn {
    float c, sn;
  } turn{std::cos(s.moonAngle), std::sin(s.moonAngle)};
  ForEachPrimitive(
      s.moonMesh, 1,
      [](TW3DPrimitive* p, void* context) {
        const Turn& t = *static_cast<const Turn*>(context);
        for (int i = 0; i < p->vertexCount; ++i) {
          TW3DVertex& v = p->vertices[i];
          v.u = (v.x * t.c - v.z * t.sn) * 0.0025f + 0.25f;
          v.v = v.y * 0.0025f + 0.25f;
        }
      },
      &turn);
}

TW3DVector TW3DSky::MoonOffset() {
  const float h = TimeOfDay::ToClockHour(State().hour) * (kPi / 12.0f);
  // Clock midnight gives a height of 950, clock 6 gives -150 with a depth of 800, and clock noon
  // gives -1250. The eye's place is not added here.
  return {4000.0f, 1100.0f * std::cos(h) - 150.0f, 800.0f * std::sin(h)};
}

int TW3DSky::BuildMoonMatrix(const TW3DVector& position, TW3DMatrix* quad, TW3DMatrix* object) {
  TW3DSkyState& s = State();
  // Facing the eye: forward from the eye to the moon, right level with the
  // sea, up the third; the same rows the camera-space build takes back to
  // the world.
  const TW3DVector d = Minus(position, TW3DCamera::Get().eye);
  const TW3DVector forward = Unit(d);
  // Level because y is 0, and square to d because d.z * d.x - d.x * d.z is 0. With the moon
  // straight above or below the eye it has no length, and Unit supplies +z.
  const TW3DVector right = Unit(TW3DVector{d.z, 0.0f, -d.x});
  TW3DVector up;
  forward.Cross(up, right);
  quad->SetIdentityAt(position);
  SetRow(*quad, 0, right);
  SetRow(*quad, 1, up);
  SetRow(*quad, 2, forward);
  ScaleRotation(*quad, s.moonScale);
  *object = *quad;
  int changed = 0;
  // The angle is refreshed before the turn below uses it, and the coordinates are redone whenever
  // the date was read, so both follow one angle.
  s.moonAngle = GetMoonPhaseAngle(&changed);
  if (changed != 0) UpdateMoonTexCoords();
  // In the moon's own frame: turned about its vertical so that the lit half
  // of its texture (the side the phase angle turned the coordinates to)
  // faces the eye at full moon and away at new moon, then tilted about the
  // forward axis (the other way in the reflection).
  TW3DMatrix turn;
  turn.SetAxisAngle(TW3DVector{0.0f, 1.0f, 0.0f}, 2.0f * s.moonAngle - kPi / 2.0f);
  TW3DMatrix tilt;
  tilt.SetAxisAngle(TW3DVector{0.0f, 0.0f, 1.0f}, s.mirroredPass != 0 ? kMoonTilt : -kMoonTilt);
  TW3DMatrix rotation;
  rotation.SetIdentity();
  rotation.MultiplyRotation(turn);
  rotation.MultiplyRotation(tilt);
  rotation.MultiplyRotation(*object);
  // Only the nine rotation elements are replaced, so the object keeps the position copied from the
  // quad. They already carry moonScale: at 4, the mesh ends up scaled by 4 * 0.65 = 2.6.
  for (int i = 0; i < 9; ++i) object->m[i] = rotation.m[i];
  ScaleRotation(*object, 0.65f);
  return s.mirroredPass != 0 ? -1 : 1;
}

void TW3DSky::DrawMoon(std::uint32_t colour, const TW3DMatrix& quad, const TW3DMatrix& object) {
  TW3DSkyState& s = State();
  const TW3DVector at{quad.m[9], quad.m[10], quad.m[11]};
  // Unit takes moonScale out again, so the halo is 1000 units wide whatever the scale.
  const TW3DVector right = Unit(Row(quad, 0)), up = Unit(Row(quad, 1));
  const TW3DVector points[4] = {Minus(at, Scaled(Plus(right, up), 500.0f)), Plus(at, Scaled(Minus(right, up), 500.0f)),
                                Plus(at, Scaled(Minus(up, right), 500.0f)), Plus(at, Scaled(Plus(right, up), 500.0f))};
  const std::uint32_t halo = (colour & 0xFF000000u) | ((colour >> 16 & 0xFFu) / 6) << 16 |
                             ((colour >> 8 & 0xFFu) / 5) << 8 | (colour & 0xFFu) / 4;
  const std::uint32_t colours[4] = {halo, halo, halo, halo};
  static const float kUv[8] = {0.25f, 0.25f, 0.49375f, 0.25f, 0.25f, 0.49375f, 0.49375f, 0.49375f};
  static const std::int32_t kTriangles[6] = {0, 1, 3, 3, 2, 0};
  if (s.haloMaterial != nullptr) TW3DRender::DrawPolygons3D(4, points, colours, kUv, 2, kTriangles, s.haloMaterial, 0);
  if (s.moonObject == nullptr) return;
  s.moonObject->matrix = object;
  s.moonObject->SetColours(colour, 0);
  s.moonObject->flags |= TW3DObject::kFaded | kDrawFlags;
  // The reflection shows the halo alone.
  if (s.mirroredPass != 0) return;
  s.moonObject->Render();
  s.moonObject->SetColours(colour, 0);
  s.moonObject->flags |= TW3DObject::kFaded | kDrawFlags;
  s.moonObject->Draw();
}

void TW3DSky::DrawMoonAndReflection(int alpha) {
  TW3DSkyState& s = State();
  // Only the low eight bits of alpha survive the shift, so it has to lie in 0 to 255; the palette
  // entry's own alpha is dropped.
  const std::uint32_t colour = static_cast<std::uint32_t>(alpha) << 24 | (s.paletteColours[5] & 0x00FFFFFFu);
  TW3DMatrix quad, object;
  // Set before each pass because BuildMoonMatrix picks the tilt by it and DrawMoon leaves out the
  // mesh by it.
  s.mirroredPass = 0;
  BuildMoonMatrix(s.moonPosition, &quad, &object);
  DrawMoon(colour, quad, object);
  // The reflection: the same moon under the sea plane.
  s.mirroredPass = 1;
  const TW3DVector below{s.moonPosition.x, -s.moonPosition.y, s.moonPosition.z};
  BuildMoonMatrix(below, &quad, &object);
  DrawMoon(colour, quad, object);
  s.mirroredPass = 0;
}
