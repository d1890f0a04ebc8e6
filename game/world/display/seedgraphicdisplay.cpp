#include "game/world/display/seedgraphicdisplay.h"

#include <algorithm>
#include <map>

#include "game/core/kernel/gamething.h"
#include "game/world/display/spellseedgraphic.h"
#include "game/world/magic/seedgraphic.h"
#include "game/world/magic/spellseedinfo.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/sprite/sprite.h"
#include "tw3dlib/texture/texture.h"
#include "twlib/simd/float_to_int.h"

namespace SeedGraphicDisplay {
namespace {

// The glow's sprite: the sheet's soft round frame, a little wider than the
// seed it stands for.
constexpr int32_t kGlowFrame = 3;
constexpr float kGlowSpread = 2.2f;

struct Record {
  SpellSeedGraphicView view;
  TW3DObject* object = nullptr;
  TW3DSprite* glow = nullptr;
  int32_t mesh = -1;
  bool seen = false;
};

struct Shared {
  TW3DTexture* sheet = nullptr;
  TW3DMaterial* glow = nullptr;
  bool tried = false;
};

std::map<const void*, Record> g_records;
Shared g_shared;
int32_t g_drawn = 0;
int32_t g_drawnLast = 0;

TW3DMaterial* GlowMaterial() {
  if (!g_shared.tried && TW3DTexture::IsOpen()) {
    g_shared.tried = true;
    g_shared.sheet = TW3DTexture::Create(".\\data\\textures\\S_SpriteSheet3.raw", 65, -1, nullptr);
    g_shared.glow = g_shared.sheet != nullptr ? TW3DMaterial::Create(13, g_shared.sheet) : nullptr;
    if (g_shared.glow != nullptr) g_shared.glow->flags |= TW3DMaterial::kTwoSided;
  }
  return g_shared.glow;
}

// The engine's side of a graphic's view: the graphic's own mesh, its row's
// display kind, the landscape's height and light, the camera's eye.
class EnginePainter final : public SpellSeedPainter {
 public:
  explicit EnginePainter(Record& record) : record_(record) {}

  SpellSeedLook Look(int32_t seedKind) override {
    SpellSeedLook look;
    look.graphic = record_.object != nullptr;
    const GSpellSeedInfo* row = seedinfo::Row(seedKind);
    look.displayKind = row != nullptr ? seedinfo::GraphicDisplayKind(*row) : -1;
    return look;
  }
  float GroundHeight(float x, float z) override {
    return TW3DLandscape::GetHeight(TWFloatToInt(x * 6553.6f), TWFloatToInt(z * 6553.6f));
  }
  void CameraPosition(float out[3]) override {
    const TW3DVector eye = TW3DCamera::Get().eye;
    out[0] = eye.x;
    out[1] = eye.y;
    out[2] = eye.z;
  }
  void Draw(const SpellSeedDraw& draw) override {
    // Only the main graphic: these graphics carry no orbiting copies.
    if (draw.which != SpellSeedDraw::Which::kMain) return;
    if (draw.way == SpellSeedDraw::Way::kGlow) {
      DrawGlow(draw);
      return;
    }
    TW3DObject* e = record_.object;
    if (e == nullptr) return;
    const SpellSeedMatrix& m = draw.matrix;
    e->matrix = TW3DMatrix{{m.m[0], m.m[1], m.m[2], m.m[3], m.m[4], m.m[5], m.m[6], m.m[7], m.m[8], m.t[0], m.t[1],
                            m.t[2]}};
    e->scale = m.scale;
    if (draw.groundLight) TW3DObject::UpdateLighting(e, 0xFFFFFFFFu, 0);
    else e->SetColours(0xFFFFFFFFu, 0);
    e->colour = (e->colour & 0x00FFFFFFu) | static_cast<uint32_t>(draw.alpha) << 24;
    e->SetFaded(draw.transparent);
    // The view's atlas frame is not applied: the world's seed meshes take
    // their colours from one palette texture, not from an 8 x 4 atlas, and a
    // shift would paint them with another mesh's colours.
    if (TW3DObject::IsOnScreen(e) == 0) return;
    e->Render();
    ++g_drawn;
  }

 private:
  // The glow kind: a soft sprite of the glow's colour at the graphic's
  // place, as wide as the seed, as bright as the graphic's alpha.
  void DrawGlow(const SpellSeedDraw& draw) {
    TW3DMaterial* material = GlowMaterial();
    if (material == nullptr || draw.alpha == 0) return;
    if (record_.glow == nullptr) record_.glow = TW3DSprite::AllocArray(1, 1);
    TW3DSprite* s = record_.glow;
    if (s == nullptr) return;
    s->material = material;
    s->columns = 8;
    s->size = std::max(draw.glowSize * kGlowSpread, 0.0001f);
    s->aspect = 1.0f;
    s->angle = 0.0f;
    s->offsetX = s->offsetY = 0.0f;
    s->colour2 = 0;
    s->flags = TW3DSprite::kApplyMaterial | (static_cast<uint32_t>(kGlowFrame) & TW3DSprite::kFrameMask);
    s->position = TW3DVector{draw.matrix.t[0], draw.matrix.t[1], draw.matrix.t[2]};
    s->colour = static_cast<uint32_t>(draw.alpha) << 24 | (draw.glowArgb & 0xFFFFFFu);
    TW3DSprite::QueueDraw(s);
    ++g_drawn;
  }

  Record& record_;
};

void Free(Record& r) {
  if (r.object != nullptr) r.object->Release();
  if (r.glow != nullptr) TW3DSprite::FreeArray(r.glow);
  r.object = nullptr;
  r.glow = nullptr;
}

// The record's engine object shows the mesh (none outside the pack).
void FollowMesh(Record& r, int32_t wanted) {
  const int32_t mesh = wanted >= 0 && wanted < TW3DMesh::PackCount() ? wanted : -1;
  if (mesh == r.mesh) return;
  if (r.object != nullptr) r.object->Release();
  r.object = nullptr;
  r.mesh = mesh;
  if (mesh < 0) return;
  r.object = TW3DObject::Create(0);
  if (r.object != nullptr) r.object->SetMesh(TW3DMesh::PackMesh(mesh));
}

// One view's refresh with its display place at world height `displayY`
// over the map place.
void Refresh(Record& r, MapCoords at, float displayY, int32_t kind, float scale, int32_t alpha, int32_t frameMs) {
  r.seen = true;
  at.height = displayY - TW3DLandscape::GetHeight(at.x, at.z);
  r.view.position = at;
  r.view.seedKind = kind;
  r.view.size = scale;
  EnginePainter painter(r);
  r.view.UpdateDisplay(painter, nullptr, false, alpha, 0, frameMs);
}

}  // namespace

void DrawKindAt(const void* key, const MapCoords& at, int32_t kind, GameThing* player, float scale, int32_t alpha,
                int32_t frameMs) {
  const GSpellSeedInfo* row = seedinfo::Row(kind);
  if (key == nullptr || row == nullptr || alpha <= 0) return;
  Record& r = g_records[key];
  FollowMesh(r, SpellSeedGraphic::MeshFor(kind, player));
  // The graphic's display place, as a graphic of the kind would stand there.
  const float displayY = TW3DLandscape::GetHeight(at.x, at.z) + at.height +
                         seedinfo::GraphicDisplayHeight(*row) * scale;
  Refresh(r, at, displayY, kind, scale, std::min(alpha, 255), frameMs);
}

void DrawFrame(int32_t frameMs) {
  for (SpellSeedGraphic* g = SpellSeedGraphic::First(); g != nullptr; g = g->Next()) {
    if ((g->flags & kThingRemoved) != 0 || g->visible == 0 || !g->hasMesh) continue;
    Record& r = g_records[g];
    FollowMesh(r, g->meshNumber);
    // The view stands at the graphic's display place: its map place with
    // the height above the ground its row gives.
    Refresh(r, g->position, g->displayAt[1], g->kind, g->scale, 255, frameMs);
  }
  // What was not seen this frame (a graphic gone or hidden, a chest closed
  // down) is dropped; the rest wait for the next frame's asks.
  for (auto it = g_records.begin(); it != g_records.end();) {
    if (it->second.seen) {
      it->second.seen = false;
      ++it;
      continue;
    }
    Free(it->second);
    it = g_records.erase(it);
  }
  g_drawnLast = g_drawn;
  g_drawn = 0;
}

int32_t DrawnLastFrame() { return g_drawnLast; }

void Close() {
  for (auto& [key, r] : g_records) Free(r);
  g_records.clear();
  TW3DMaterial::FreeWithTexture(g_shared.glow, g_shared.sheet);
  g_shared = Shared{};
  g_drawn = g_drawnLast = 0;
}

}  // namespace SeedGraphicDisplay
