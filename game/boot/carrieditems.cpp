/*
 * Loads a mesh for each carry look, wraps it in an engine object and hands that object to the
 * object display. The mesh and object arrays run in parallel, indexed by look, and a look is
 * either filled in both or empty in both.
 */
#include "game/boot/carrieditems.h"

#include <cstdio>

#include "game/world/display/objectdisplay.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"

static_assert(CarriedItems::kLooks == ObjectDisplay::kCarriedItemLooks);

std::string CarriedItemFile(int32_t look) {
  char name[40];
  std::snprintf(name, sizeof name, "Data\\MISC\\Carried%02d.t3d", static_cast<int>(look));
  return name;
}

int32_t CarriedItems::Open() {
  Close();
  int32_t filled = 0;
  for (int32_t look = 0; look < kLooks; ++look) {
    TW3DMesh* mesh = TW3DMesh::Load(CarriedItemFile(look).c_str(), 0);
    // A look without a mesh is no failure: its entry stays null and the count leaves it out.
    if (mesh == nullptr) continue;
    TW3DObject* item = TW3DObject::Create(0);
    if (item == nullptr) {
      // No object took the mesh, so it must be released here or it would leak.
      TW3DMesh::Release(mesh);
      continue;
    }
    item->SetMesh(mesh);
    meshes_[look] = mesh;
    objects_[look] = item;
    ObjectDisplay::SetCarriedItem(look, item);
    ++filled;
  }
  return filled;
}

void CarriedItems::Close() {
  for (int32_t look = 0; look < kLooks; ++look) {
    if (objects_[look] == nullptr && meshes_[look] == nullptr) continue;
    // The display's entry is cleared first, so that it does not point at an object already
    // released.
    ObjectDisplay::SetCarriedItem(look, nullptr);
    if (objects_[look] != nullptr) objects_[look]->Release();
    if (meshes_[look] != nullptr) TW3DMesh::Release(meshes_[look]);
    objects_[look] = nullptr;
    meshes_[look] = nullptr;
  }
}

const TW3DObject* CarriedItems::Item(int32_t look) const {
  return look >= 0 && look < kLooks ? objects_[look] : nullptr;
}
