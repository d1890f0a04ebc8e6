// Accessors of the optional blocks of a loaded mesh: each block starts where
// the present blocks before it end.
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_image.h"

namespace {

enum Block { kExt, kLightmap, kRoom, kMatrix, kShadow, kVertexBuffer, kAnchor };

std::uint8_t* Start(const TW3DMesh* mesh, Block b) {
  if (mesh->region == nullptr || (mesh->flags & t3d::kBlockFlags[b]) == 0) return nullptr;
  return mesh->image + mesh->blockOffset[b];
}

std::uint32_t SizeWord(const TW3DMesh* mesh, Block b) {
  const std::uint8_t* start = Start(mesh, b);
  if (start == nullptr) return 0;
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
