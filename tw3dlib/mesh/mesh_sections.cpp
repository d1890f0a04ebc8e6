// Accessors of the optional blocks of a loaded mesh: each block starts where
// the present blocks before it end.
#include <cstring>

#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_image.h"

namespace {

// Finds the optional blocks of a loaded mesh and reads the sizes, part sizes and face flags stored
// in them. The enumerators index both t3d::kBlockFlags and the mesh's blockOffset, so their order
// has to match those two tables. Every accessor goes through Start, which yields null for an
// absent block; the size accessors turn that into 0.
enum Block { kExt, kLightmap, kRoom, kMatrix, kShadow, kVertexBuffer, kAnchor, kFaces };

std::uint8_t* Start(const TW3DMesh* mesh, Block b) {
  if (mesh->region == nullptr || (mesh->flags & t3d::kBlockFlags[b]) == 0) return nullptr;
  return mesh->image + mesh->blockOffset[b];
}

std::uint32_t SizeWord(const TW3DMesh* mesh, Block b) {
  const std::uint8_t* start = Start(mesh, b);
  if (start == nullptr) return 0;
  // The extension block keeps its size in its third 32-bit word, at byte 8; the others start with
  // it.
  return t3d::GetU32(b == kExt ? start + 8 : start);
}

}  // namespace

std::uint8_t* TW3DMesh::GetExtHeader(const TW3DMesh* mesh) { return Start(mesh, kExt); }
std::uint32_t TW3DMesh::GetExtHeaderSize(const TW3DMesh* mesh) { return SizeWord(mesh, kExt); }
std::uint8_t* TW3DMesh::GetLightmapBlock(const TW3DMesh* mesh) { return Start(mesh, kLightmap); }
std::uint32_t TW3DMesh::GetLightmapBlockSize(const TW3DMesh* mesh) { return SizeWord(mesh, kLightmap); }
std::uint8_t* TW3DMesh::GetRoomPartBlock(const TW3DMesh* mesh) { return Start(mesh, kRoom); }
std::uint32_t TW3DMesh::GetRoomPartBlockSize(const TW3DMesh* mesh) { return SizeWord(mesh, kRoom); }
std::uint8_t* TW3DMesh::GetMatrixBlock(const TW3DMesh* mesh) { return Start(mesh, kMatrix); }
std::uint32_t TW3DMesh::GetMatrixBlockSize(const TW3DMesh* mesh) { return SizeWord(mesh, kMatrix); }
std::uint8_t* TW3DMesh::GetShadowBlock(const TW3DMesh* mesh) { return Start(mesh, kShadow); }
std::uint32_t TW3DMesh::GetShadowBlockSize(const TW3DMesh* mesh) { return SizeWord(mesh, kShadow); }
std::uint32_t TW3DMesh::GetVertexBufferBlockSize(const TW3DMesh* mesh) { return SizeWord(mesh, kVertexBuffer); }
std::uint8_t* TW3DMesh::GetAnchorBlock(const TW3DMesh* mesh) { return Start(mesh, kAnchor); }

float TW3DMesh::GetPartSize(const TW3DMesh* mesh, int part) {
  const std::uint8_t* block = Start(mesh, kFaces);
  // The part count is the word at byte 4 and one 32-bit float per part follows from byte 8, so
  // part 2 is read at byte 16. The limit is the block's own count, not the mesh's.
  if (block == nullptr || part < 0 || static_cast<std::uint32_t>(part) >= t3d::GetU32(block + 4)) return 0.0f;
  const std::uint32_t bits = t3d::GetU32(block + 8 + 4 * static_cast<std::uint32_t>(part));
  float size = 0.0f;
  // Copying the bits reinterprets the word as a float without breaking the aliasing rules.
  std::memcpy(&size, &bits, sizeof size);
  return size;
}

const std::uint8_t* TW3DMesh::GetFaceFlags(const TW3DMesh* mesh, int part, int primitive) {
  const std::uint8_t* block = Start(mesh, kFaces);
  if (block == nullptr || part < 0 || part >= mesh->partCount) return nullptr;
  // The flags run over every triangle of the parts and primitives before.
  const std::uint8_t* at = block + 8 + 4 * static_cast<std::size_t>(t3d::GetU32(block + 4));
  for (int p = 0; p <= part; ++p) {
    const TW3DPart* record = mesh->parts[p];
    for (int k = 0; k < record->primitiveCount; ++k) {
      if (p == part && k == primitive) return at;
      // There is one flag byte per triangle, so the triangle count is also the byte distance to
      // the next primitive. A primitive index outside the part never matches, and the walk ends in
      // null.
      at += record->primitives[k]->triangleCount;
    }
  }
  return nullptr;
}
