#include "game/boot/advisereffects.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/boot/adviserbody.h"
#include "game/particles/display/caches.h"
#include "game/help/helpdude.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/overlay.h"
#include "tw3dlib/render/polygons.h"

namespace {

constexpr int32_t kTrailPoints = AdviserRibbon::kPoints;
// The trail's width is given for a screen 640 pixels wide.
constexpr float kTrailReferenceWidth = 640.0f;
// The puff's spread and sprite sizes are given for a figure about four
// units tall; ours is about two thirds of a unit.
constexpr float kPuffSpread = 0.15f;
// Pixels of a puff sprite's half side per unit of its size on a screen 640 wide.
constexpr float kPuffPixels = 1.5f;
// The puff's length (seconds), over which its sprites turn.
constexpr float kPuffSeconds = 1.0f;
// How far the sprites rise (model units, before the spread) over the puff.
constexpr float kPuffRise = 1.5f;

// The trail's texture, our own bands of colour across the ribbon (its
// alpha softening the edges and the oldest end), and the material it is
// drawn with: blended, alpha-tested, two-sided. Both are kept for the
// program's life; the texture comes through the shared texture cache.
constexpr const char* kTrailTexture = "data\\textures\\rainbow.raw";
constexpr int32_t kTrailBlendMode = 15;

// The material of one of the effects' pictures, made on first use and kept
// for the program's life; null while the picture cannot be had.
TW3DMaterial* PictureMaterial(const char* name, TW3DMaterial** kept) {
  TW3DTexture* texture = FindOrLoadTexture(name);
  if (texture == nullptr) return nullptr;
  if (*kept == nullptr) {
    *kept = TW3DMaterial::Create(kTrailBlendMode, texture);
    if (*kept == nullptr) return nullptr;
    (*kept)->flags = TW3DMaterial::kTwoSided;
  }
  (*kept)->texture = texture;
  return *kept;
}

TW3DMaterial* TrailMaterial() {
  static TW3DMaterial* material = nullptr;
  return PictureMaterial(kTrailTexture, &material);
}

// The glow's 16 frames (a 4 x 4 sheet) and the puff's cloud, our own
// pictures: white, their shapes in alpha.
constexpr const char* kGlowTexture = "data\\textures\\helpglow.raw";
constexpr const char* kPuffTexture = "data\\textures\\helppuff.raw";
// A glow frame lasts this long.
constexpr float kGlowFrameSeconds = 0.2f;

TW3DMaterial* GlowMaterial() {
  static TW3DMaterial* material = nullptr;
  return PictureMaterial(kGlowTexture, &material);
}

TW3DMaterial* PuffMaterial() {
  static TW3DMaterial* material = nullptr;
  return PictureMaterial(kPuffTexture, &material);
}

// The figure's eye picture and how much of it an eye shows: a window of
// this half side (shares of the picture) about its middle at rest pupils.
constexpr const char* kEyeTexture = "data\\textures\\helpeye.raw";
constexpr float kEyeWindowHalf = 0.3f;
// The eye ball's half side in its bone's space (the eye boxes of the
// advisers' body source) and how far in front of its middle the picture
// lies (before the pupil's box).
constexpr float kEyeBallHalf = 0.034f, kEyeFront = 0.03f;

TW3DMaterial* EyeMaterial() {
  static TW3DMaterial* material = nullptr;
  return PictureMaterial(kEyeTexture, &material);
}

// A sprite: a square of half side `half` about (x, y) at view depth
// `depth` turned by `angle`, the picture's area u0..u1, v0..v1 on it, in one
// colour; without its picture an untextured square.
void DrawSprite(float x, float y, float depth, float half, float angle, const float area[4], uint32_t argb,
                TW3DMaterial* material) {
  if (material == nullptr) {
    const int32_t rect[4] = {static_cast<int32_t>(x - half), static_cast<int32_t>(y - half),
                             static_cast<int32_t>(x + half), static_cast<int32_t>(y + half)};
    TW3DRender::DrawScreenRect(rect, argb, 0);
    return;
  }
  const float c = std::cos(angle) * half, s = std::sin(angle) * half;
  // Corners: top left, top right, bottom right, bottom left.
  const float cx[4] = {-c + s, c + s, c - s, -c - s};
  const float cy[4] = {-s - c, s - c, s + c, -s + c};
  TW3DVector points[4];
  uint32_t colours[4];
  for (int i = 0; i < 4; ++i) {
    points[i] = TW3DVector{x + cx[i], y + cy[i], depth};
    colours[i] = argb;
  }
  const float uvs[8] = {area[0], area[2], area[1], area[2], area[1], area[3], area[0], area[3]};
  const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
  TW3DRender::DrawPolygons2D(4, points, colours, uvs, 2, triangles, material);
}

}  // namespace

bool BuildAdviserTrail(const HelpDude& dude, float w, float h, AdviserRibbon* out) {
  const std::array<TW3DVector, 32>& ring = dude.Trail();
  TW3DVector p[kTrailPoints];
  for (int32_t i = 0; i < kTrailPoints; ++i) p[i] = ring[static_cast<size_t>((dude.TrailOldest() + i) % kTrailPoints)];
  bool any = false;
  for (int32_t i = 0; i < kTrailPoints; ++i) {
    // The direction from the point before to the one after (an end uses
    // itself for the neighbour it lacks).
    const TW3DVector& before = p[std::max(i - 1, 0)];
    const TW3DVector& after = p[std::min(i + 1, kTrailPoints - 1)];
    const float dx = after.x - before.x, dy = after.y - before.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float v = length <= 0.0001f ? 0.0f : std::min(length + 0.2f, 0.6f);
    any = any || v > 0.0f;
    const float half = v * dude.SizeFactor() / dude.ScreenDistance() * 150.0f * w / kTrailReferenceWidth;
    const float nx = length > 0.0001f ? -dy / length : 0.0f, ny = length > 0.0001f ? dx / length : 0.0f;
    // Pixels of the normalised point (both axes by half the width).
    const float px = w * 0.5f + p[i].x * w * 0.5f, py = h * 0.5f + p[i].y * w * 0.5f;
    const float depth = std::max(0.1f, dude.ScreenDistance() * (1.0f - 0.3f * p[i].z));
    out->points[2 * i] = TW3DVector{px + nx * half, py + ny * half, depth};
    out->points[2 * i + 1] = TW3DVector{px - nx * half, py - ny * half, depth};
    const uint32_t alpha = std::min<uint32_t>(64u, 20u + static_cast<uint32_t>(std::lround(100.0f * v)));
    const float u = static_cast<float>(i) / static_cast<float>(kTrailPoints);
    // White: the texture gives the colours.
    out->colours[2 * i] = alpha << 24 | 0x00FFFFFFu;
    out->colours[2 * i + 1] = alpha << 24 | 0x00FFFFFFu;
    out->uvs[4 * i] = u;
    out->uvs[4 * i + 1] = 0.0f;
    out->uvs[4 * i + 2] = u;
    out->uvs[4 * i + 3] = 1.0f;
  }
  return any;
}

void DrawAdviserTrail(const HelpDude& dude) {
  const TW3DCamera& camera = TW3DCamera::Get();
  AdviserRibbon ribbon;
  if (!BuildAdviserTrail(dude, static_cast<float>(camera.width), static_cast<float>(camera.height), &ribbon)) return;
  int32_t triangles[6 * (kTrailPoints - 1)];
  for (int32_t i = 0; i < kTrailPoints - 1; ++i) {
    const int32_t a = 2 * i;
    const int32_t quad[6] = {a, a + 1, a + 2, a + 1, a + 3, a + 2};
    std::copy(quad, quad + 6, triangles + 6 * i);
  }
  // Without its texture the ribbon is drawn untextured in white.
  TW3DMaterial* material = TrailMaterial();
  TW3DRender::DrawPolygons2D(2 * kTrailPoints, ribbon.points, ribbon.colours, ribbon.uvs, 2 * (kTrailPoints - 1),
                             triangles, material != nullptr ? material : TW3DOverlay::Material());
}

float AdviserSpriteScale(const HelpDude& dude, float depth) {
  const float w = std::clamp(dude.WorldBlend(), 0.0f, 1.0f);
  if (w <= 0.0f || !(depth > 0.0f)) return 1.0f;
  const float blend = (1.0f - std::cos(3.14159265358979f * w)) * 0.5f;
  const float inWorld = (3.0f * blend + 1.0f) * dude.ViewDistance() / depth;
  return 1.0f + (inWorld - 1.0f) * blend;
}

bool AdviserGlowRect(const HelpDude& dude, int32_t rect[4], float* depthOut, AdviserBody::GroundHeight ground) {
  if (!(dude.GlowSize() > 0.0f)) return false;
  const TW3DCamera& camera = TW3DCamera::Get();
  TW3DMatrix world;
  AdviserBody::PlacedMatrix(dude, ground, &world);
  TW3DVector at = dude.GlowOffset();
  world.TransformPoint(at);
  float sx = 0.0f, sy = 0.0f, depth = 0.0f;
  if (TW3DCamera::ProjectToScreenF(at, &sx, &sy, &depth) == 0) return false;
  const float half = 0.5f * dude.SizeFactor() * dude.GlowSize() * dude.Scale() * 100.0f *
                     static_cast<float>(camera.width) / kTrailReferenceWidth * AdviserSpriteScale(dude, depth);
  if (depthOut != nullptr) *depthOut = depth;
  rect[0] = static_cast<int32_t>(std::lround(sx - half));
  rect[1] = static_cast<int32_t>(std::lround(sy - half));
  rect[2] = static_cast<int32_t>(std::lround(sx + half));
  rect[3] = static_cast<int32_t>(std::lround(sy + half));
  return true;
}

int32_t AdviserGlowFrame(const HelpDude& dude) {
  return static_cast<int32_t>(std::max(0.0f, dude.Clock()) / kGlowFrameSeconds) % 16;
}

void DrawAdviserGlow(const HelpDude& dude, uint32_t alpha, AdviserBody::GroundHeight ground) {
  int32_t rect[4];
  float depth = 0.0f;
  if (alpha == 0 || !AdviserGlowRect(dude, rect, &depth, ground)) return;
  // The frame's cell of the sheet, half a texel in from its sides.
  const int32_t frame = AdviserGlowFrame(dude);
  constexpr float kCell = 0.25f, kInset = 0.5f / 256.0f;
  const float u0 = static_cast<float>(frame % 4) * kCell, v0 = static_cast<float>(frame / 4) * kCell;
  const float area[4] = {u0 + kInset, u0 + kCell - kInset, v0 + kInset, v0 + kCell - kInset};
  const float x = 0.5f * static_cast<float>(rect[0] + rect[2]), y = 0.5f * static_cast<float>(rect[1] + rect[3]);
  DrawSprite(x, y, depth, 0.5f * static_cast<float>(rect[2] - rect[0]), 0.0f, area,
             std::min<uint32_t>(alpha, 255u) << 24 | 0x00FFFFFFu, GlowMaterial());
}

void DrawAdviserPuff(const HelpDude& dude, AdviserBody::GroundHeight ground) {
  if (!dude.PuffActive()) return;
  const TW3DCamera& camera = TW3DCamera::Get();
  const float age = std::clamp(dude.PuffAge(), 0.0f, 1.0f);
  const uint32_t alpha = static_cast<uint32_t>(std::lround((1.0f - age) * 255.0f));
  if (alpha == 0) return;
  TW3DMatrix world;
  AdviserBody::PlacedMatrix(dude, ground, &world);
  const float pixels = kPuffPixels * static_cast<float>(camera.width) / 640.0f;
  for (const HelpDudePuff& puff : dude.Puffs()) {
    TW3DVector at{puff.offset.x * kPuffSpread, (puff.offset.y + kPuffRise * age) * kPuffSpread,
                  puff.offset.z * kPuffSpread};
    world.TransformPoint(at);
    float sx = 0.0f, sy = 0.0f, depth = 0.0f;
    if (TW3DCamera::ProjectToScreenF(at, &sx, &sy, &depth) == 0) continue;
    const float half = puff.size * pixels * (1.0f + 0.5f * age) * AdviserSpriteScale(dude, depth);
    const uint32_t g = puff.grey;
    const uint32_t rgb = dude.Index() == 0 ? (g << 16 | g << 8 | g)
                                           : ((127u * g / 255u) << 16 | (31u * g / 255u) << 8 | (31u * g / 255u));
    // Each sprite turns at its own spin as the puff runs.
    constexpr float kWhole[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    DrawSprite(sx, sy, depth, half, puff.spin * age * kPuffSeconds, kWhole, alpha << 24 | rgb, PuffMaterial());
  }
}

void AdviserEyeWindow(const HelpDude& dude, int32_t eye, float area[4]) {
  float u = 0.0f, v = 0.0f;
  dude.EyeTexture(eye, &u, &v);
  // At rest pupils the coordinates are the offsets (the evil adviser's on
  // the other axis).
  const std::array<float, 4>& values = dude.EyeValues();
  const float restU = dude.Index() == 1 ? values[1] : values[2];
  const float restV = dude.Index() == 1 ? values[2] : values[1];
  const float cu = std::clamp(0.5f + u - restU, kEyeWindowHalf, 1.0f - kEyeWindowHalf);
  const float cv = std::clamp(0.5f + v - restV, kEyeWindowHalf, 1.0f - kEyeWindowHalf);
  area[0] = cu - kEyeWindowHalf;
  area[1] = cu + kEyeWindowHalf;
  area[2] = cv - kEyeWindowHalf;
  area[3] = cv + kEyeWindowHalf;
}

void DrawAdviserEyes(const HelpDude& dude, const AdviserBody& body, uint32_t alpha) {
  if (alpha == 0) return;
  TW3DMaterial* material = EyeMaterial();
  if (material == nullptr) return;
  for (int32_t eye = 0; eye < 2; ++eye) {
    TW3DVector middle{}, axes[3];
    if (!body.EyeBall(dude, eye, &middle, axes)) continue;
    // The figure's left (its -x) is the screen's right as it faces us.
    const TW3DVector side{middle.x - axes[0].x * kEyeBallHalf, middle.y - axes[0].y * kEyeBallHalf,
                          middle.z - axes[0].z * kEyeBallHalf};
    const TW3DVector front{middle.x + axes[2].x * kEyeFront, middle.y + axes[2].y * kEyeFront,
                           middle.z + axes[2].z * kEyeFront};
    float x = 0.0f, y = 0.0f, sx = 0.0f, sy = 0.0f, fx = 0.0f, fy = 0.0f, depth = 0.0f, unused = 0.0f;
    if (TW3DCamera::ProjectToScreenF(middle, &x, &y, &unused) == 0 ||
        TW3DCamera::ProjectToScreenF(side, &sx, &sy, &unused) == 0 ||
        TW3DCamera::ProjectToScreenF(front, &fx, &fy, &depth) == 0)
      continue;
    const float half = std::sqrt((sx - x) * (sx - x) + (sy - y) * (sy - y));
    if (half < 0.5f) continue;
    float area[4];
    AdviserEyeWindow(dude, eye, area);
    DrawSprite(x, y, depth, half, std::atan2(sy - y, sx - x), area, std::min<uint32_t>(alpha, 255u) << 24 | 0x00FFFFFFu,
               material);
  }
}

void DrawAdviserInWorld(const HelpDude& dude, AdviserBody& body, uint32_t rgb, AdviserBody::GroundHeight ground) {
  if (dude.Visibility() < 0.5f || !body.Take(dude)) {
    DrawAdviserPuff(dude, ground);
    return;
  }
  const uint32_t alpha = static_cast<uint32_t>(dude.DrawAlpha());
  DrawAdviserGlow(dude, alpha, ground);
  DrawAdviserPuff(dude, ground);
  body.Draw(dude, alpha << 24 | (rgb & 0x00FFFFFFu), ground);
  DrawAdviserEyes(dude, body, alpha);
}
