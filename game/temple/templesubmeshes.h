// A temple room mesh's named sub-meshes: the 224-byte records of the mesh's
// room-part block, one per part (the part is the sub-mesh of that index).
// The temple reads of each: its name (NUL-terminated within 64 bytes,
// compared without case), its glow flag and glow point, its matrix (three
// rotation rows then a translation: the sub-mesh's frame in the room) and
// its box in that frame.
//
// A room mesh is refused, with the reason, when it is no sound mesh image,
// has no sub-mesh table, has more sub-meshes than a control can address
// (256), or a name without its terminator.
//
// Contract: main thread; local-only (the temple's drawing and picking). The
// table copies what it reads and keeps no pointer into the mesh.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DMesh;

inline constexpr size_t kTempleSubMeshNameBytes = 64;
inline constexpr size_t kTempleMaxSubMeshes = 256;

struct TempleSubMeshEntry {
  std::string name;
  uint8_t flags = 0;  // bit 0: a glow
  TW3DVector glowPosition{};
  float glowSize = 0.0f;
  TW3DMatrix matrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  TW3DVector boxMin{}, boxMax{};

  TW3DVector BoxCentre() const {
    return {(boxMin.x + boxMax.x) * 0.5f, (boxMin.y + boxMax.y) * 0.5f, (boxMin.z + boxMax.z) * 0.5f};
  }
};

class TempleSubMeshTable {
 public:
  // From a mesh image's bytes: false with `why` set (and no entries) when
  // refused.
  bool Parse(const std::vector<uint8_t>& image, std::string* why);
  // From a loaded mesh's block (an image the engine accepted).
  bool Read(const TW3DMesh* mesh, std::string* why);
  void Clear() { entries_.clear(); }

  size_t Count() const { return entries_.size(); }
  const TempleSubMeshEntry& At(size_t index) const { return entries_[index]; }
  const TempleSubMeshEntry* Find(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < entries_.size() ? &entries_[static_cast<size_t>(index)] : nullptr;
  }
  // The first entry named so (letter case ignored), or -1.
  int32_t IndexOf(const std::string& name) const;

 private:
  bool ReadRecords(const uint8_t* records, size_t count, std::string* why);
  std::vector<TempleSubMeshEntry> entries_;
};
