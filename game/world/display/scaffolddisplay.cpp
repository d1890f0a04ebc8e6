#include "game/world/display/scaffolddisplay.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "game/core/balance/inforecords.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/fixed.h"
#include "game/world/things/plannedabode.h"
#include "game/world/things/scaffold.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"

namespace {

struct Ghost {
  TW3DObject* object = nullptr;
  int32_t mesh = -1;
};
// Keyed by the scaffold's display object; looked up only, never walked in
// an order that matters.
std::map<const DisplayObject*, Ghost> g_ghosts;

TW3DObject* GhostFor(const DisplayObject* display, int32_t mesh) {
  Ghost& g = g_ghosts[display];
  if (g.object != nullptr && g.mesh == mesh) return g.object;
  if (g.object != nullptr) g.object->Release();
  g = Ghost{};
  TW3DMesh* m = TW3DMesh::PackCount() > 0 ? TW3DMesh::PackMesh(mesh) : nullptr;
  if (m == nullptr) return nullptr;
  g.object = TW3DObject::Create(0);
  if (g.object == nullptr) return nullptr;
  g.object->SetMesh(m);
  g.object->SetFaded(true);
  g.mesh = mesh;
  return g.object;
}

}  // namespace

namespace ScaffoldDisplay {

bool DrawGhost(Scaffold& scaffold, const TW3DObject& logs) {
  DisplayObject* display = scaffold.GetDisplayObject();
  if (display == nullptr) return false;
  int32_t mesh = -1;
  float scale = scaffold.planScale;
  if (scaffold.buildingSite != nullptr) {
    MultiMapFixed* building = scaffold.buildingSite->GetBuilding();
    if (building == nullptr) return false;
    mesh = building->GetMeshIndex();
    scale = std::max((1.0f - 1.5f * building->GetBuildProgress()) * scaffold.planScale, 0.01f);
  } else if (scaffold.HasPlan(0)) {
    mesh = scaffold.plan->info->GetMeshIndex();
  }
  if (mesh < 0) return false;
  TW3DObject* ghost = GhostFor(display, mesh);
  if (ghost == nullptr) return false;
  const float s = std::sin(scaffold.ghostAngle), c = std::cos(scaffold.ghostAngle);
  ghost->matrix = TW3DMatrix{{c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c, logs.matrix.m[9], logs.matrix.m[10],
                              logs.matrix.m[11]}};
  ghost->scale = scale;
  ObjectDisplay::LightByGround(ghost, display);
  return ObjectDisplay::DrawAndOffer(ghost, &scaffold);
}

void Released(const DisplayObject* display) {
  auto it = g_ghosts.find(display);
  if (it == g_ghosts.end()) return;
  if (it->second.object != nullptr) it->second.object->Release();
  g_ghosts.erase(it);
}

void Close() {
  for (auto& [display, ghost] : g_ghosts)
    if (ghost.object != nullptr) ghost.object->Release();
  g_ghosts.clear();
}

}  // namespace ScaffoldDisplay
