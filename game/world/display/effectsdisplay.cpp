#include "game/world/display/effectsdisplay.h"

#include "tw3dlib/effects/world_effects.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"

namespace EffectsDisplay {
namespace {

TW3DObject* g_object = nullptr;
uint32_t g_lastColour = 0;

void Drawer(int32_t mesh, const TW3DVector& position, float yaw, float scale, int alpha, bool lit) {
  DrawMesh(mesh, position, yaw, scale, alpha, lit);
}

}  // namespace

void Open() { WorldEffects::SetMeshDrawer(Drawer); }

void Close() {
  WorldEffects::SetMeshDrawer(nullptr);
  if (g_object != nullptr) g_object->Release();
  g_object = nullptr;
}

bool DrawMesh(int32_t mesh, const TW3DVector& position, float yaw, float scale, int alpha, bool lit) {
  if (mesh < 0 || mesh >= TW3DMesh::PackCount()) mesh = 0;
  TW3DMesh* m = TW3DMesh::PackMesh(mesh);
  if (m == nullptr) return false;
  if (g_object == nullptr) g_object = TW3DObject::Create(0);
  if (g_object == nullptr) return false;
  g_object->SetMesh(m);
  g_object->SetPosAngleScale(position, TW3DVector{yaw, 0.0f, 0.0f}, scale);
  if (lit) {
    TW3DObject::UpdateLighting(g_object, 0xFFFFFFFFu, 0);
  } else {
    g_object->colour = 0xFFFFFFFFu;
    g_object->specular = 0;
  }
  const uint32_t a = static_cast<uint32_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
  g_object->colour = (g_object->colour & 0x00FFFFFFu) | a << 24;
  g_object->SetFaded(a < 255);
  g_lastColour = g_object->colour;
  if (TW3DObject::IsOnScreen(g_object) == 0) return false;
  g_object->Render();
  return true;
}

uint32_t LastColour() { return g_lastColour; }

}  // namespace EffectsDisplay
