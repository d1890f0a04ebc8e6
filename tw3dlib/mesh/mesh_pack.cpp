// The mesh pack "Data\AllMeshes.g3d": its "MESHES" segment becomes the
// global mesh table; the writers used by our tools.
#include <cstring>
#include <string>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_image.h"
#include "tw3dlib/mesh/mesh_state.h"
#include "twfile/tw_file.h"
#include "platform/twlog/tw_debug_printf.h"

using tw3dmesh::State;

void TW3DMesh::OpenPack() {
  TWFile& file = TW3DPackFile();
  if (!file.IsOpen() && file.Open(TW_FILE_READ_ONLY) != TW_OK) return;
  TW3DTexture::RegisterPackTextures();
  TWFileSegmentInfo info;
  // Any failed read (missing, short, no memory) leaves the pack absent.
  if (file.GetSegment("MESHES", &info, 1) != TW_OK) return;
  CreatePack(info.Data, info.Size);
  file.FreeSegmentBuffer();
}

// Returns 1 once the whole table is in place and 0 otherwise. The shared state is written only at
// the very end, so a refusal or failed allocation leaves it as it was.
int TW3DMesh::CreatePack(const void* segment, std::uint32_t length) {
  auto& s = State();
  if (s.table != nullptr) {
    DebugPrintf("CreatePack: ERROR already create.\n");
    return 0;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(segment);
  t3d::PackLayout pack;
  std::string error;
  if (!t3d::ParseMeshPack(bytes, length, &pack, &error)) {
    DebugPrintf("CreatePack: mesh pack refused: %s\n", error.c_str());
    return 0;
  }
  // Every mesh is checked before any is made: a pack is taken whole or not at all.
  for (std::size_t i = 0; i < pack.offsets.size(); ++i) {
    t3d::MeshLayout layout;
    // The pack stores offsets but no image sizes, so each image is bounded by the rest of the
    // segment: with 1000 bytes and an offset of 200, the parser may look at 800.
    if (!t3d::ParseMeshImage(bytes + pack.offsets[i], length - pack.offsets[i], &layout, &error)) {
      DebugPrintf("CreatePack: mesh %u refused: %s\n", static_cast<unsigned>(i), error.c_str());
      return 0;
    }
  }
  const auto count = static_cast<std::uint32_t>(pack.offsets.size());
  // An empty pack still gets one slot, so the table pointer is non-null and a later CreatePack is
  // refused as already created.
  auto** table = static_cast<TW3DMesh**>(TW3DMem::Alloc((count == 0 ? 1 : count) * static_cast<std::uint32_t>(sizeof(TW3DMesh*))));
  if (table == nullptr) return 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    table[i] = CreateFromImage(bytes + pack.offsets[i], length - pack.offsets[i], 0);
    if (table[i] == nullptr) {
      // Slot i is null here, so only the meshes before it are released: a failure at i = 3
      // releases 0, 1 and 2.
      for (std::uint32_t k = 0; k < i; ++k) Release(table[k]);
      TW3DMem::Free(table);
      return 0;
    }
  }
  s.table = table;
  s.tableCount = static_cast<int>(count);
  return 1;
}

int TW3DMesh::PackCount() { return State().table != nullptr ? State().tableCount : 0; }

TW3DMesh* TW3DMesh::PackMesh(int index) {
  auto& s = State();
  if (s.table == nullptr || s.tableCount == 0) return nullptr;
  // An index out of range falls back to mesh 0: with 5 meshes, both -1 and 7 give the first one.
  // Null comes back only when the table is absent or empty.
  if (index < 0 || index >= s.tableCount) index = 0;
  return s.table[index];
}

TW_RETURN TW3DMesh::WritePackSegment(std::uint32_t size, const void* data, const char* fileName) {
  TWReleasedFile file;
  file.SetName(fileName);
  TW_RETURN opened = file.Open(TW_FILE_APPEND);
  // Only TW_FAIL leads to creating a file; any other open error is returned as TW_ERROR.
  if (opened == TW_FAIL) opened = file.Open(TW_FILE_NEW);  // no file yet
  if (opened != TW_OK) return TW_ERROR;
  TWFileSegmentInfo info;
  std::strcpy(info.Name, "MESHES");
  info.Size = size;
  info.Data = const_cast<void*>(data);
  const TW_RETURN result = file.WriteSegment(&info);
  // The file is closed even after a failed write, and the write's error takes precedence over the
  // close result.
  const TW_RETURN closed = file.Close();
  return result != TW_OK ? result : closed;
}

TW_RETURN TW3DMesh::WritePack(const char* fileName, const TW3DPackSource* textures, std::uint32_t textureCount,
                              std::uint32_t size, const void* data) {
  // Textures go first because WritePackSegment then appends the meshes to the same file.
  const TW_RETURN made = TW3DTexture::WritePack(textures, textureCount, fileName);
  if (made != TW_OK) return made;
  return WritePackSegment(size, data, fileName);
}
