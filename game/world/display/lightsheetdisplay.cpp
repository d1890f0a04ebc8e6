/*
 * Draws the particle effects' ring walls and scrolling light volumes. DrawSheets turns ring data
 * into bands for RingDisplay. DrawVolumes pairs an effect with a scroller kept in one map by the
 * address of its data, advances it by the frame time and queues it; the scroller later calls back
 * into ScrolledObject to draw the engine object. Entries not marked during a DrawVolumes call are
 * dropped at its end.
 */
#include "game/world/display/lightsheetdisplay.h"

#include <map>
#include <memory>

#include "game/particles/anim_vol_fx.h"
#include "game/particles/rules/light_sheet_rules.h"
#include "game/world/display/arenadisplay.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/display/ringdisplay.h"
#include "game/world/things/object.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/effects/ribbon.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/render/screen_triangles.h"

namespace LightSheetDisplay {
namespace {

TW3DMaterial* (*g_sheets)(int32_t) = nullptr;
int32_t g_sheetsDrawn = 0;
int32_t g_volumesDrawn = 0;
int32_t g_animVolumesDrawn = 0;

// The engine object as the scroller sees it: drawn again with the sheet,
// its texture shifted by the scroller's offsets.
class ScrolledObject : public TW3DScrollerObject {
 public:
  bool MeshOnScreen() const override { return engine != nullptr && engine->GetMesh() != nullptr; }
  float DrawDistanceLimit() const override { return 0.0f; }
  float SquaredDistanceToCamera() const override {
    const TW3DVector& eye = TW3DCamera::Get().eye;
    // Elements 9 to 11 of the engine matrix hold the object's world position.
    const float dx = engine->matrix.m[9] - eye.x, dy = engine->matrix.m[10] - eye.y, dz = engine->matrix.m[11] - eye.z;
    return dx * dx + dy * dy + dz * dz;
  }
  float MeshSize() const override { return 1.0f; }
  void Draw(int32_t, int32_t, TW3DMaterial* material) override {
    const TW3DScroller::Published& p = TW3DScroller::Current();
    TW3DRender::SetTextureOffset(1, p.u, p.v);
    engine->DrawWithMaterial(colour, specular, material);
    // The offset is render state shared with other draws, so it is switched off again or whatever
    // is drawn next would be shifted too.
    TW3DRender::SetTextureOffset(0, 0.0f, 0.0f);
  }

  TW3DObject* engine = nullptr;
  uint32_t colour = 0xFFFFFFFFu;
  uint32_t specular = 0;
};

// The scroller is created with the address of `object`, so both live in one heap entry. The
// destructor body runs before the members go, so the scroller is deleted while its object still
// exists.
struct Kept {
  ScrolledObject object;
  TW3DScroller* scroller = nullptr;
  bool drawn = false;
  ~Kept() { TW3DScroller::Delete(scroller); }
};

// Looked up by data only; never iterated in a way that reaches game state.
std::map<const void*, std::unique_ptr<Kept>>& Scrollers() {
  static std::map<const void*, std::unique_ptr<Kept>> kept;
  return kept;
}

}  // namespace

void SetSpriteSheetSource(TW3DMaterial* (*source)(int32_t)) { g_sheets = source; }

void DrawSheets(uint32_t frameMs) {
  g_sheetsDrawn = 0;
  constexpr int32_t n = UR_LightSheetOnObject::kRingPoints;
  for (const UR_LightSheetOnObject::AtomData* d : LightSheetData()) {
    if (!d->hasRing) continue;
    float points[n][3];
    ArenaDisplay::BuildRingPoints(d->ringCentre.x, d->ringCentre.z, d->ringRadius, n, points);
    RingDisplay::Band band;
    band.points = points;
    band.count = n;
    band.colour = d->ringColour & 0xFFFFFFu;
    // The ring colour packs alpha in its top byte: 0x80FF4020 gives colour 0xFF4020 and alpha 128.
    band.alpha = static_cast<int32_t>(d->ringColour >> 24);
    band.expansion = UR_LightSheetOnObject::kFlare;
    band.height = UR_LightSheetOnObject::kWallHeight;
    band.mode = 1;
    band.fill = UR_LightSheetOnObject::kWallHeight;
    // The data's address identifies the ring to RingDisplay; only bands it answers with a non-null
    // result are counted.
    if (RingDisplay::Draw(d, band, static_cast<int32_t>(frameMs)) != nullptr) ++g_sheetsDrawn;
  }
}

namespace {

// Null when there is no object, no display or no engine object for its mesh; callers then skip the
// effect.
TW3DObject* EngineOf(Object* object) {
  DisplayObject* display = object != nullptr ? object->GetDisplayObject() : nullptr;
  return display != nullptr ? ObjectDisplay::EngineObject(display) : nullptr;
}

// The scroller kept for `key`, made with the given settings on first use.
Kept& KeptFor(const void* key, int32_t sheet, float speedU, float speedV, float windowU, float windowV) {
  // `g_sheets` is called without a check here, so callers must have tested it first. The speeds
  // and window are applied only when the entry is made; later calls with other values for the same
  // key change nothing.
  std::unique_ptr<Kept>& slot = Scrollers()[key];
  if (slot == nullptr) {
    slot = std::make_unique<Kept>();
    slot->scroller = TW3DScroller::Create(&slot->object, g_sheets(sheet));
    if (slot->scroller != nullptr) {
      slot->scroller->uSpeed = speedU;
      slot->scroller->vSpeed = speedV;
      slot->scroller->drawing[0] = windowU;
      slot->scroller->drawing[1] = windowV;
    }
  }
  return *slot;
}

bool Show(Kept& k, TW3DObject* engine, uint32_t colour, uint32_t specular, float zoom, uint32_t frameMs) {
  // Marked even when the scroller could not be made, so the empty entry survives the sweep and
  // creation is not retried every frame.
  k.drawn = true;
  if (k.scroller == nullptr) return false;
  k.object.engine = engine;
  k.object.colour = colour;
  k.object.specular = specular;
  k.scroller->scale = zoom;
  // Milliseconds become seconds: a 20 ms frame advances the scroller by 0.02.
  TW3DScroller::Advance(k.scroller, static_cast<float>(frameMs) * 0.001f);
  return TW3DScroller::Queue(k.scroller);
}

// The scrolling light on objects outside any effect, before the effects'.
void DrawAnimVolumes(uint32_t frameMs) {
  g_animVolumesDrawn = 0;
  if (g_sheets == nullptr) return;
  for (RZAnimVolFX* fx : RZAnimVolFX::All()) {
    TW3DObject* engine = EngineOf(fx->object);
    if (engine == nullptr) continue;
    Kept& k = KeptFor(fx, RZAnimVolFX::kSpriteSheet, RZAnimVolFX::kSpeedU, RZAnimVolFX::kSpeedV,
                      RZAnimVolFX::kWindowU, RZAnimVolFX::kWindowV);
    if (Show(k, engine, RZAnimVolFX::kColour, 0, RZAnimVolFX::kZoom, frameMs)) ++g_animVolumesDrawn;
  }
}

}  // namespace

void DrawVolumes(uint32_t frameMs) {
  g_volumesDrawn = 0;
  auto& kept = Scrollers();
  // Clears the marks before either kind of volume is drawn, since both share this map and Show
  // sets them again.
  for (auto& [data, k] : kept) k->drawn = false;
  DrawAnimVolumes(frameMs);
  for (const UR_VolFXOnObject::AtomData* d : VolumeEffectData()) {
    // A hidden effect is skipped before it is marked, so the sweep below deletes its scroller;
    // shown again, it starts with a new one.
    if (d->object == nullptr || !d->shown || g_sheets == nullptr) continue;
    const auto* rule = static_cast<const UR_VolFXOnObject*>(d->rule);
    TW3DObject* engine = EngineOf(d->object);
    if (engine == nullptr || rule == nullptr) continue;
    Kept& k = KeptFor(d, rule->matInd, rule->animSpeedU, rule->animSpeedV, rule->textFracU, rule->textFracV);
    if (Show(k, engine, d->colour, d->specular, d->zoom, frameMs)) ++g_volumesDrawn;
  }
  // Erasing an entry destroys its Kept and so its scroller. Keys are not followed here, as the
  // data behind them may be gone.
  for (auto it = kept.begin(); it != kept.end();) {
    if (!it->second->drawn) {
      it = kept.erase(it);
    } else {
      ++it;
    }
  }
}

void FreeAll() { Scrollers().clear(); }

int32_t SheetsDrawn() { return g_sheetsDrawn; }
int32_t VolumesDrawn() { return g_volumesDrawn; }
int32_t AnimVolumesDrawn() { return g_animVolumesDrawn; }

}  // namespace LightSheetDisplay
