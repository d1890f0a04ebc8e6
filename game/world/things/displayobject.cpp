/*
 * Keeps the mesh list that display objects index into, and the small operations on a display and
 * its matrix. The list holds at least one entry at all times, so an index out of range can fall
 * back to entry 0 without a further check. The release hook is one global pointer, called from the
 * destructor.
 */
#include "game/world/things/displayobject.h"

#include <new>
#include <vector>

namespace {

std::vector<MeshBounds>& MeshList() {
  // Starts with one default entry, so entry 0 exists before SetMeshList is first called.
  static std::vector<MeshBounds> list(1);
  return list;
}

}  // namespace

void DisplayMatrix::Transform(float x, float y, float z, float* ox, float* oy, float* oz) const {
  *ox = x * row[0][0] + y * row[1][0] + z * row[2][0] + t[0];
  *oy = x * row[0][1] + y * row[1][1] + z * row[2][1] + t[1];
  *oz = x * row[0][2] + y * row[1][2] + z * row[2][2] + t[2];
}

// Exact comparison without tolerance: the smallest change in one element makes the matrices
// differ.
bool DisplayMatrix::operator==(const DisplayMatrix& o) const {
  for (int i = 0; i < 3; ++i) {
    if (t[i] != o.t[i]) return false;
    for (int j = 0; j < 3; ++j)
      if (row[i][j] != o.row[i][j]) return false;
  }
  return true;
}

int32_t MeshListCount() { return static_cast<int32_t>(MeshList().size()); }

const MeshBounds& MeshListEntry(int32_t index) {
  const std::vector<MeshBounds>& list = MeshList();
  if (index < 0 || index >= static_cast<int32_t>(list.size())) index = 0;
  return list[static_cast<std::size_t>(index)];
}

// References returned earlier by MeshListEntry do not survive this call, because the entries are
// destroyed and rebuilt.
void SetMeshList(const MeshBounds* meshes, int32_t count) {
  std::vector<MeshBounds>& list = MeshList();
  list.clear();
  for (int32_t i = 0; i < count; ++i) list.push_back(meshes[i]);
  if (list.empty()) list.emplace_back();
}

void SetMeshListFlags(int32_t index, uint32_t flags) {
  std::vector<MeshBounds>& list = MeshList();
  if (index < 0 || index >= static_cast<int32_t>(list.size())) index = 0;
  // Bits are only added here; replacing the list is what resets them.
  list[static_cast<std::size_t>(index)].flags |= flags;
}

void DisplayObject::SetMesh(int32_t index) {
  meshIndex = index < 0 || index >= MeshListCount() ? 0 : index;
}

void DisplayObject::SetPartFlag(uint32_t flag, int32_t data) {
  if (data != 0) {
    partFlags |= flag;
    partFlagData = data;
  } else {
    partFlags &= ~flag;
  }
}

namespace {
void (*g_releaseHook)(DisplayObject*) = nullptr;
}  // namespace

DisplayObject::~DisplayObject() {
  if (g_releaseHook != nullptr) g_releaseHook(this);
}

void SetDisplayObjectReleaseHook(void (*hook)(DisplayObject* display)) { g_releaseHook = hook; }

// Null when memory runs out, instead of an exception, so callers must test the result.
DisplayObject* CreateDisplayObject(int32_t kind) { return new (std::nothrow) DisplayObject(kind); }
