/*
 * Draws the control icons beside the hand and the glowing force field wall, both from one shared
 * state record. SetUpCameraIcons must run first: it makes the sprite and the wall material and
 * registers the frame callbacks, of which the icon one checks the camera mode, advances the fades
 * and then draws. FlashForceField adds glow to wall points near a hit, and DrawForceFieldWall lets
 * it decay while building the ribbon anew on each call. Both first copy the current zone polygon
 * into the wall, so it follows changes to the zone.
 */
#include "game/camera/cameraicons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/camera/cameramodes.h"
#include "game/camera/camerainput.h"
#include "game/camera/camerazones.h"
#include "game/camera/gcamera.h"
#include "game/camera/helpbubbles.h"
#include "game/camera/worldtextpanel.h"
#include "game/camera/mainmode.h"
#include "game/particles/display/caches.h"
#include "platform/d3d/d3d.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/frame_callbacks.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/sprite/sprite.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/keys.h"

namespace {

namespace d3d = platform::d3d;

constexpr float kWallHeight = 250.0f;
// A lit wall point's glow fades out in half a second.
constexpr float kGlowFade = 2.0f;

struct WallPoint {
  TW3DVector point;
  float glow;
  float height;
};

struct Icons {
  bool setUp = false;
  TW3DSprite* sprite = nullptr;
  TW3DMaterial* sheet = nullptr;  // not owned
  // Tells a sheet set by the caller, even a null one, from none set, so setup does not replace it
  // with the default.
  bool sheetChosen = false;
  TW3DMaterial* wallMaterial = nullptr;
  std::vector<WallPoint> wall;
  float wallPhase = 0.0f;
  int32_t hintSide = 0;
};
Icons g_icons;

// The wall's points follow the force field's, closing on the first; glows
// stay with their points while the count holds.
void SyncWall() {
  const CameraZoneSettings& zs = ZoneSettings();
  const int32_t n = zs.pointCount;
  // A polygon of 4 points gives 5 entries, the last repeating point 0 to close the loop. With no
  // points the loop below does not run, so the modulo cannot divide by zero.
  const size_t want = n > 0 ? static_cast<size_t>(n) + 1 : 0;
  if (g_icons.wall.size() != want) g_icons.wall.assign(want, WallPoint{TW3DVector{0, 0, 0}, 0.0f, kWallHeight});
  for (size_t i = 0; i < want; ++i) {
    g_icons.wall[i].point = zs.points[i % static_cast<size_t>(n)];
  }
}

// The help bubbles are drawn once a frame over the scene, just before the
// icons (the help system's frame call until the help system exists).
void HelpItemsFrame(void*) { CameraHelpProcess(); }

}  // namespace

void SetCameraIconMaterial(TW3DMaterial* material) {
  g_icons.sheet = material;
  g_icons.sheetChosen = true;
  if (g_icons.sprite) g_icons.sprite->material = material;
}

bool CameraIconsSetUp() { return g_icons.setUp; }
const TW3DSprite* CameraIconSprite() { return g_icons.sprite; }
int32_t CameraHintSide() { return g_icons.hintSide; }

void SetUpCameraIcons() {
  if (g_icons.setUp) return;
  g_icons.setUp = true;
  if (!g_icons.sheetChosen) g_icons.sheet = GetSpriteSheet3Material();
  g_icons.sprite = TW3DSprite::AllocArray(1, 1);
  if (g_icons.sprite) {
    g_icons.sprite->material = g_icons.sheet;
    g_icons.sprite->size = 2.0f;
    g_icons.sprite->aspect = 1.0f;
    g_icons.sprite->colour = 0xFFFFFFFFu;
  }
  TW3DRender::AddFrameCallback(999, 1, &HelpItemsFrame, nullptr);
  TW3DRender::AddFrameCallback(1000, 1, &CameraControlIconsFrame, nullptr);
  g_icons.wall.clear();
  g_icons.wallPhase = 0.0f;
  g_icons.wallMaterial = TW3DMaterial::Create(13, FindOrLoadTexture("data\\textures\\forcefield.raw"));
  if (g_icons.wallMaterial) g_icons.wallMaterial->flags |= TW3DMaterial::kWrap | TW3DMaterial::kTwoSided;
}

void FreeCameraIcons() {
  // The callbacks go first, so no frame can reach the sprite after it is freed.
  TW3DRender::RemoveFrameCallback(&CameraControlIconsFrame, nullptr);
  TW3DRender::RemoveFrameCallback(&HelpItemsFrame, nullptr);
  TW3DSprite::FreeArray(g_icons.sprite);
  TW3DMaterial::Free(g_icons.wallMaterial);
  FreeHelpPictures();
  FreeWorldTextPanelPictures();
  const TW3DMaterial* sheet = g_icons.sheet;
  const bool chosen = g_icons.sheetChosen;
  // The reset also clears setUp, so setup can run again, and a caller's sheet is carried across
  // it.
  g_icons = Icons{};
  if (chosen) {
    g_icons.sheet = const_cast<TW3DMaterial*>(sheet);
    g_icons.sheetChosen = true;
  }
}

void CameraControlIconsFrame(void*) {
  GCamera* camera = TheCamera();
  if (!camera || !CurrentGame().Control().IconFrameAllowed()) return;
  const CameraMode* top = camera->Top();
  const bool mainOnTop = camera->TopMain() != nullptr;
  const bool scriptLocked = top && top->Type() == CameraModeType::Script && CurrentGame().Control().HasLockedTarget();
  if (!mainOnTop && !scriptLocked) return;
  UpdateCameraIconFades(static_cast<float>(CurrentGame().Display().LastFrameMilliseconds()) * 0.001f);
  DrawCameraControlIcons();
}

void DrawCameraControlIcons() {
  const TW3DCamera& cam = TW3DCamera::Get();
  TW3DVector hand;
  if (!CameraHandWorldPoint(&hand)) return;
  int32_t px = 0, py = 0;
  float depth = 0.0f;
  if (TW3DCamera::ProjectToScreen(hand, &px, &py, &depth) == 0) return;
  depth = std::max(1.0f, std::fabs(depth));
  int32_t sx = px, sy = py;
  if (CameraHandViewBlend() <= 0.01f) {
    int32_t hx = 0, hy = 0;
    CurrentGame().Control().HandScreenPosition(&hx, &hy);
    // The icons sit a quarter of the way from the projected point to the hand's screen place: 400
    // and 480 give 420.
    sx = (hx + 3 * px) / 4;
    sy = (hy + 3 * py) / 4;
  }
  // The factor is 1/22, so size grows with depth and the icon keeps about the same size on screen;
  // depth 44 gives 2.
  const float size = depth * 0.045454547f;
  const int32_t bar = CurrentGame().Display().LetterboxBars() / 2;
  // The inner max keeps the upper bound from falling below the lower one on a tiny view, which
  // std::clamp requires. With height 600 and bars 100, y stays within 66 to 534.
  sx = std::clamp(sx, 16, std::max(16, cam.width - 16));
  sy = std::clamp(sy, bar + 16, std::max(bar + 16, cam.height - bar - 16));
  if (TW3DSprite* sprite = g_icons.sprite) {
    const int zfunc = TW3DRender::CachedRenderState(d3d::RS_ZFUNC);
    bool switched = false;
    for (int i = 0; i < 4; ++i) {
      const float fade = CameraIconFade(i);
      if (fade <= 0.0f) continue;
      // The depth test is opened only once some icon is visible, so that the icons show over the
      // scene.
      if (!switched && zfunc != d3d::CMP_ALWAYS) {
        SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_ALWAYS);
        switched = true;
      }
      sprite->colour = 0x00FFFFFFu | (static_cast<uint32_t>(fade * 255.0f) << 24);
      sprite->angle = i == 1 ? CameraTurnAngleDisplay() : 0.0f;
      sprite->flags = (sprite->flags & ~TW3DSprite::kFrameMask) | static_cast<uint32_t>(12 + i);
      sprite->size = size;
      sprite->aspect = 1.0f;
      TW3DCamera::ScreenToWorldRay(sx, sy, sprite->position, depth);
      TW3DSprite::Draw(sprite);
    }
    if (switched) SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_LESSEQUAL);
  }
  if (CurrentGame().Control().HasLockedTarget()) {
    // The middle third changes nothing, so the hint does not flicker between sides as the hand
    // crosses one border: at width 900 the side is set only below 300 or above 600.
    if (sx < cam.width / 3) g_icons.hintSide = 0;
    else if (sx > 2 * cam.width / 3) g_icons.hintSide = 1;
    const int32_t buttons = CurrentGame().Control().InterfaceButtonState();
    const int32_t glyph = buttons == 3 ? 6 : (buttons == 2 ? 2 : 1);
    const bool shorter = cam.width < 800;
    DrawButtonHint(sx, sy, g_icons.hintSide, glyph, CurrentGame().Keys().ActionGlyphRow(kCamActionGrab), CurrentGame().Help().LockedTargetCaption(shorter),
                   255);
  }
}

void FlashForceField(const TW3DVector& hit, float size) {
  if (!g_icons.setUp || size <= 0.0f) return;
  SyncWall();
  for (WallPoint& w : g_icons.wall) {
    const float dx = w.point.x - hit.x, dz = w.point.z - hit.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    // A hit 25 away with size 100 adds 0.75, and repeated hits add up to at most 1. The positive
    // size checked above keeps the division valid.
    if (d < size) w.glow = std::min(1.0f, w.glow + 1.0f - d / size);
  }
}

int32_t ForceFieldWallPoints() { return static_cast<int32_t>(g_icons.wall.size()); }
float ForceFieldWallGlow(int32_t index) {
  return index >= 0 && index < ForceFieldWallPoints() ? g_icons.wall[static_cast<size_t>(index)].glow : 0.0f;
}

void DrawForceFieldWall(int32_t frameMs) {
  if (!g_icons.setUp || !ZoneSettings().forceFieldOn) return;
  SyncWall();
  const float dt = static_cast<float>(frameMs) * 0.001f;
  // The phase shifts the texture by a tenth of a repeat a second and wraps at 1, a whole repeat,
  // so the wrap does not show.
  g_icons.wallPhase = std::fmod(g_icons.wallPhase + dt * 0.1f, 1.0f);
  for (WallPoint& w : g_icons.wall) w.glow = std::max(0.0f, w.glow - dt * kGlowFade);
  const size_t count = g_icons.wall.size();
  if (count < 2) return;
  // Pieces of up to 256 segments: two vertices a point (foot and top), two
  // triangles a segment. The wall is faint, and bright where it glows; its
  // top fades out.
  constexpr size_t kPiece = 256;
  std::vector<TW3DVector> points;
  std::vector<uint32_t> colours;
  std::vector<float> uvs;
  std::vector<int32_t> triangles;
  float along = 0.0f;
  for (size_t first = 0; first + 1 < count; first += kPiece) {
    // The last point is included, and the next piece starts on it again, so pieces join without a
    // gap: 301 points give 0 to 256 and 256 to 300.
    const size_t last = std::min(count - 1, first + kPiece);
    points.clear();
    colours.clear();
    uvs.clear();
    triangles.clear();
    for (size_t i = first; i <= last; ++i) {
      const WallPoint& w = g_icons.wall[i];
      // A piece's first point adds no length, since along already reaches it from the piece
      // before; this keeps the texture continuous.
      if (i > first) {
        const WallPoint& prev = g_icons.wall[i - 1];
        const float dx = w.point.x - prev.point.x, dz = w.point.z - prev.point.z;
        along += std::sqrt(dx * dx + dz * dz) / 100.0f;
      }
      // Alpha runs from 64 without glow to 255 at full glow.
      const auto a = static_cast<uint32_t>(std::lround(64.0f + 191.0f * std::min(1.0f, w.glow)));
      points.push_back(w.point);
      points.push_back(TW3DVector{w.point.x, w.point.y + w.height, w.point.z});
      colours.push_back((a << 24) | 0xFFFFFFu);
      colours.push_back(0x00FFFFFFu);
      uvs.push_back(along + g_icons.wallPhase);
      uvs.push_back(1.0f);
      uvs.push_back(along + g_icons.wallPhase);
      uvs.push_back(0.0f);
    }
    for (int32_t k = 0; k + 1 < static_cast<int32_t>(last - first + 1); ++k) {
      const int32_t b = 2 * k;
      // Even vertices are feet and odd ones tops, so each segment's quad splits into two triangles
      // along the diagonal from b to b + 3.
      for (int32_t v : {b, b + 1, b + 3, b, b + 3, b + 2}) triangles.push_back(v);
    }
    TW3DRender::DrawPolygons3D(static_cast<int>(points.size()), points.data(), colours.data(), uvs.data(),
                               static_cast<int>(triangles.size() / 3), triangles.data(), g_icons.wallMaterial, 0);
  }
}
