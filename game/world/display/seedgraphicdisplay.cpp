#include "game/world/display/seedgraphicdisplay.h"

#include <map>

#include "game/core/kernel/gamething.h"
#include "game/world/display/spellseedgraphic.h"
#include "game/world/magic/seedgraphic.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "twlib/simd/float_to_int.h"

namespace SeedGraphicDisplay {
namespace {

struct Record {
  SpellSeedGraphicView view;
  TW3DObject* object = nullptr;
  int32_t mesh = -1;
  bool seen = false;
};

std::map<const SpellSeedGraphic*, Record> g_records;
int32_t g_drawn = 0;

// The engine's side of a graphic's view: the graphic's own mesh, the
// landscape's height and light, the camera's eye.
class EnginePainter final : public SpellSeedPainter {
 public:
  explicit EnginePainter(Record& record) : record_(record) {}

  SpellSeedLook Look(int32_t /*seedKind*/) override {
    SpellSeedLook look;
    look.graphic = record_.object != nullptr;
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
    TW3DObject* e = record_.object;
    if (e == nullptr || draw.which != SpellSeedDraw::Which::kMain || draw.way == SpellSeedDraw::Way::kGlow) return;
    const SpellSeedMatrix& m = draw.matrix;
    e->matrix = TW3DMatrix{{m.m[0], m.m[1], m.m[2], m.m[3], m.m[4], m.m[5], m.m[6], m.m[7], m.m[8], m.t[0], m.t[1],
                            m.t[2]}};
    e->scale = m.scale;
    if (draw.groundLight) TW3DObject::UpdateLighting(e, 0xFFFFFFFFu, 0);
    else e->SetColours(0xFFFFFFFFu, 0);
    e->colour = (e->colour & 0x00FFFFFFu) | static_cast<uint32_t>(draw.alpha) << 24;
    e->SetFaded(draw.transparent);
    if (TW3DObject::IsOnScreen(e) == 0) return;
    e->Render();
    ++g_drawn;
  }

 private:
  Record& record_;
};

void Free(Record& r) {
  if (r.object != nullptr) r.object->Release();
  r.object = nullptr;
}

// The record's engine object shows the graphic's mesh (none outside the pack).
void FollowMesh(Record& r, const SpellSeedGraphic& g) {
  const int32_t mesh = g.hasMesh && g.meshNumber >= 0 && g.meshNumber < TW3DMesh::PackCount() ? g.meshNumber : -1;
  if (mesh == r.mesh) return;
  Free(r);
  r.mesh = mesh;
  if (mesh < 0) return;
  r.object = TW3DObject::Create(0);
  if (r.object != nullptr) r.object->SetMesh(TW3DMesh::PackMesh(mesh));
}

}  // namespace

void DrawFrame(int32_t frameMs) {
  g_drawn = 0;
  for (auto& [graphic, r] : g_records) r.seen = false;
  for (SpellSeedGraphic* g = SpellSeedGraphic::First(); g != nullptr; g = g->Next()) {
    if ((g->flags & kThingRemoved) != 0 || g->visible == 0 || !g->hasMesh) continue;
    Record& r = g_records[g];
    r.seen = true;
    FollowMesh(r, *g);
    // The view stands at the graphic's display place: its map place with
    // the height above the ground its row gives.
    MapCoords at = g->position;
    at.height = g->displayAt[1] - TW3DLandscape::GetHeight(at.x, at.z);
    r.view.position = at;
    r.view.seedKind = g->kind;
    r.view.size = g->scale;
    EnginePainter painter(r);
    r.view.UpdateDisplay(painter, nullptr, false, 255, 0, frameMs);
  }
  for (auto it = g_records.begin(); it != g_records.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    Free(it->second);
    it = g_records.erase(it);
  }
}

int32_t DrawnLastFrame() { return g_drawn; }

void Close() {
  for (auto& [graphic, r] : g_records) Free(r);
  g_records.clear();
  g_drawn = 0;
}

}  // namespace SeedGraphicDisplay
