#include "game/core/state/meshlistfeed.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/particles/shapes.h"
#include "game/world/things/displayobject.h"

int32_t FeedMeshListFromPack() {
  const int32_t count = MeshPackShapeCount();
  std::vector<MeshBounds> meshes(static_cast<std::size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const PSysMeshShape* shape = MeshShapeOfPack(i);
    MeshBounds& m = meshes[static_cast<std::size_t>(i)];
    const float half[3] = {shape->boxHalfExtents.x, shape->boxHalfExtents.y, shape->boxHalfExtents.z};
    m.centre[0] = shape->boxCentre.x;
    m.centre[1] = shape->boxCentre.y;
    m.centre[2] = shape->boxCentre.z;
    for (int k = 0; k < 3; ++k) m.halfExtent[k] = half[k];
    // The sphere round the box, as the engine bounds a loaded mesh.
    m.radius = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
    m.flags = shape->flags & kMeshAnimated;
    m.partCount = static_cast<int32_t>(shape->parts.size());
    // A mesh's markers name its parts' points by their numbers (a windmill's
    // sail hub, a pitch's goal mouths); numbers past the list's room are
    // not kept.
    for (const PSysMeshShape::Marker& marker : shape->markers) {
      if (marker.id >= static_cast<uint32_t>(MeshBounds::kMaxNamedParts)) continue;
      float* point = m.partPoint[marker.id];
      point[0] = marker.point.x;
      point[1] = marker.point.y;
      point[2] = marker.point.z;
      m.namedParts = std::max(m.namedParts, static_cast<int32_t>(marker.id) + 1);
    }
  }
  SetMeshList(meshes.data(), count);
  return count;
}
