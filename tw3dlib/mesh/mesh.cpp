// The mesh module: open and close, creating meshes from images and files,
// reference counts and release.
#include "tw3dlib/mesh/mesh.h"

#include <cstring>
#include <new>
#include <string>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/mesh/mesh_image.h"
#include "tw3dlib/mesh/mesh_part.h"
#include "tw3dlib/mesh/mesh_state.h"
#include "twfile/tw_os_file.h"
#include "platform/twlog/tw_debug_printf.h"

namespace tw3dmesh {

// Built on the first call, so use from another static's initialiser does not depend on
// initialisation order.
ModuleState& State() {
  static ModuleState state;
  return state;
}

}  // namespace tw3dmesh

namespace {

using tw3dmesh::State;

// Rounds up to a multiple of 8: 0 stays 0, 8 stays 8 and 9 becomes 16.
std::size_t Round8(std::size_t n) { return (n + 7) & ~static_cast<std::size_t>(7); }

// Bytes of the native records of a checked layout, laid out one after the
// other in one engine block: the mesh, part pointers, parts, primitive
// pointers, primitives, the texture table, extension records, lightmap
// records.
struct Arena {
  // Byte offsets from the start of the block, not pointers.
  std::size_t parts = 0, partRecords = 0, primitiveTable = 0, primitives = 0, textures = 0, ext = 0, lightmaps = 0,
              total = 0;
};

// Sizes the single block before it is allocated. The mesh comes first, at offset 0, which is what
// lets Release free all records through the mesh pointer. An empty array takes no bytes and shares
// its offset with the next one, so users must go by the counts.
Arena Measure(const t3d::MeshLayout& l) {
  Arena a;
  std::size_t at = Round8(sizeof(TW3DMesh));
  // Hands out the current offset and moves on by the rounded size, so each array starts at a
  // multiple of 8.
  auto take = [&at](std::size_t& field, std::size_t bytes) {
    field = at;
    at += Round8(bytes);
  };
  const auto prims = static_cast<std::size_t>(l.totalPrimitives);
  take(a.parts, l.parts.size() * sizeof(TW3DPart*));
  take(a.partRecords, l.parts.size() * sizeof(TW3DPart));
  take(a.primitiveTable, prims * sizeof(TW3DPrimitive*));
  take(a.primitives, prims * sizeof(TW3DPrimitive));
  take(a.textures, static_cast<std::size_t>(l.textureCount) * sizeof(TW3DTexture*));
  take(a.ext, l.extRecords.size() * sizeof(TW3DExtRecord));
  take(a.lightmaps, static_cast<std::size_t>(l.lightmapCount) * sizeof(TW3DLightmapRecord));
  a.total = at;
  return a;
}

TW3DMesh* StandIn() {
  TW3DMesh* first = TW3DMesh::PackMesh(0);
  if (first != nullptr) TW3DMesh::AddRef(first);
  return first;
}

// Reads a 16-byte record: blend mode at 0, alpha reference at 4, flags at 5, texture id at 8,
// colour at 12. Id 0 means no texture, and a nonzero noTextures leaves out the lookup as well.
TW3DMaterial StoredMaterial(const std::uint8_t* record, int noTextures) {
  TW3DMaterial m{};
  m.blendMode = t3d::GetI32(record);
  m.alphaRef = record[4];
  m.flags = record[5];
  const std::int32_t id = t3d::GetI32(record + 8);
  m.texture = noTextures == 0 && id != 0 ? GetThisTexture(id) : nullptr;
  m.colour = t3d::GetU32(record + 12);
  return m;
}

// One flag decides how the table is read: with kPackTextureIds each entry is an id to look up;
// otherwise it is an offset into the image, where a 4-byte size precedes the picture. Only
// textures of the second kind belong to the mesh.
void BuildTextures(TW3DMesh* mesh, const t3d::MeshLayout& l, const std::uint8_t* image) {
  mesh->ownsTextures = (l.flags & t3d::kPackTextureIds) == 0 ? 1 : 0;
  const std::uint32_t formatOne = 1;
  for (std::int32_t i = 0; i < mesh->textureCount; ++i) {
    const std::uint32_t entry = l.textures[static_cast<std::size_t>(i)];
    if (mesh->ownsTextures == 0) {
      mesh->textures[i] = GetThisTexture(static_cast<std::int32_t>(entry));
      continue;
    }
    // The texture module reduces mesh pictures by the 555 rule.
    TW3DTexture::MeshSource555() = 1;
    mesh->textures[i] = TW3DTexture::Create(image + entry + 4, TW3DTexture::kRaw, t3d::GetI32(image + entry),
                                            (l.flags & t3d::kTextureFormat1) != 0 ? &formatOne : nullptr);
    TW3DTexture::MeshSource555() = 0;
  }
}

// Most pointers set here lead into the mesh's own image copy, and the extension and lightmap
// records lie in the block at base, so nothing needs freeing on its own. Sections whose flag is
// missing keep the mesh's initial values.
void BuildRegion(TW3DMesh* mesh, const t3d::MeshLayout& l, const Arena& a, std::uint8_t* base, int noTextures) {
  std::uint8_t* image = mesh->image;
  mesh->region = image + l.region;
  for (int b = 0; b < t3d::kBlockCount; ++b) mesh->blockOffset[b] = l.blockStart[b];
  if (!l.extRecords.empty()) {
    auto* records = reinterpret_cast<TW3DExtRecord*>(base + a.ext);
    for (std::size_t i = 0; i < l.extRecords.size(); ++i) {
      const t3d::ExtRecordLayout& r = l.extRecords[i];
      TW3DExtRecord& out = records[i];
      out.width = r.width;
      out.height = r.height;
      out.entryCount = r.entryCount;
      out.entries = image + r.offset + t3d::kExtRecordHead;
      // The grid follows directly after the entries: with entryCount 3 it starts three entry sizes
      // beyond the record head.
      out.grid = reinterpret_cast<std::uint16_t*>(image + r.offset + t3d::kExtRecordHead +
                                                  static_cast<std::size_t>(t3d::kExtEntrySize) * r.entryCount);
      // Records are chained backwards: a walk starts at extLast and ends at the null of the first
      // record.
      out.previous = i == 0 ? nullptr : &records[i - 1];
    }
    mesh->extRecordCount = static_cast<std::int32_t>(l.extRecords.size());
    mesh->extLast = &records[l.extRecords.size() - 1];
  }
  if (l.flags & t3d::kLightmaps) {
    auto* records = reinterpret_cast<TW3DLightmapRecord*>(base + a.lightmaps);
    for (std::uint32_t i = 0; i < l.lightmapCount; ++i) {
      const std::uint8_t* rec = image + l.lightmapRecords + i * t3d::kLightmapRecordSize;
      // Each lightmap record is two stored materials back to back, the second 16 bytes in.
      records[i].lightmap = StoredMaterial(rec, noTextures);
      records[i].second = StoredMaterial(rec + 16, noTextures);
    }
    mesh->lightmaps = records;
    mesh->lightmapCount = static_cast<std::int32_t>(l.lightmapCount);
    mesh->lightmapCoords = l.totalVertices != 0 ? reinterpret_cast<const float*>(image + l.lightmapCoords) : nullptr;
  }
  if (l.flags & t3d::kRoomParts) {
    mesh->roomParts = image + l.roomParts;
    mesh->roomPartCount = static_cast<std::int32_t>(l.roomPartCount);
  }
  if ((l.flags & t3d::kBlendMatrices) && l.matrixCount != 0) {
    mesh->blendMatrices = reinterpret_cast<TW3DMatrix*>(image + l.matrices);
    mesh->blendMatrixCount = static_cast<std::int32_t>(l.matrixCount);
  }
  if (l.flags & t3d::kAnchors) {
    mesh->anchors = image + l.anchors;
    mesh->anchorCount = static_cast<std::int32_t>(l.anchorCount);
  }
}

}  // namespace

// Resets the count and the scratch buffer but leaves the pack table alone; Close is what empties
// that.
int TW3DMesh::Open() {
  auto& s = State();
  if (s.open) {
    DebugPrintf("TW3DMesh::Open: already open!\n");
    return 0;
  }
  s.open = true;
  s.loaded = 0;
  s.scratch = nullptr;
  s.scratchBytes = 0;
  return 1;
}

int TW3DMesh::Close() {
  auto& s = State();
  if (!s.open) {
    DebugPrintf("TW3DMesh::Close: not open!\n");
    return 0;
  }
  if (s.table != nullptr) {
    // The table's own references go first, so that only meshes still held elsewhere show up in the
    // count below.
    for (int i = 0; i < s.tableCount; ++i) Release(s.table[i]);
    TW3DMem::Free(s.table);
    s.table = nullptr;
    s.tableCount = 0;
  }
  int result = 1;
  if (s.loaded != 0) {
    DebugPrintf("TW3DMesh::Close: %d Meshes not released!\n", s.loaded);
    // Leftover meshes only change the result; the module closes all the same.
    result = 0;
  }
  TW3DMem::Free(s.scratch);
  s.scratch = nullptr;
  s.scratchBytes = 0;
  s.open = false;
  return result;
}

bool TW3DMesh::IsOpen() { return State().open; }
int TW3DMesh::LoadedCount() { return State().loaded; }

// One shared buffer that only grows. After a request for 1000 bytes, one for 400 returns the same
// block, while one for 2000 frees it and allocates anew. Contents are not carried over, and a
// pointer from an earlier call is dead once the buffer grows.
void* TW3DMesh::ProjectionScratch(std::uint32_t bytes) {
  auto& s = State();
  if (bytes > s.scratchBytes || s.scratch == nullptr) {
    TW3DMem::Free(s.scratch);
    s.scratch = TW3DMem::Alloc(bytes);
    // A size of 0 after a failed allocation makes the next call try again.
    s.scratchBytes = s.scratch != nullptr ? bytes : 0;
  }
  return s.scratch;
}

TW3DMesh* TW3DMesh::CreateFromImage(const void* image, std::uint32_t length, int noTextures) {
  const auto* bytes = static_cast<const std::uint8_t*>(image);
  t3d::MeshLayout l;
  std::string error;
  if (!t3d::ParseMeshImage(bytes, length, &l, &error)) {
    if (error == "bad magic") {
      DebugPrintf("It's an old Mesh.\n");
      DebugPrintf("Crash Soon.\n");
    } else {
      DebugPrintf("TW3DMesh: mesh refused: %s\n", error.c_str());
    }
    return StandIn();
  }

  const Arena a = Measure(l);
  auto* base = static_cast<std::uint8_t*>(TW3DMem::Alloc(static_cast<std::uint32_t>(a.total)));
  auto* copy = static_cast<std::uint8_t*>(TW3DMem::Alloc(l.imageSize));
  if (base == nullptr || copy == nullptr) {
    DebugPrintf("TW3DMesh: no memory for a mesh of %u bytes\n", l.imageSize);
    // One of the two allocations may have succeeded, so both go back.
    TW3DMem::Free(base);
    TW3DMem::Free(copy);
    return nullptr;
  }
  // Zeroed so that any record or pointer slot not filled later reads as 0 or null.
  std::memset(base, 0, a.total);
  std::memcpy(copy, bytes, l.imageSize);

  auto* mesh = new (base) TW3DMesh{};
  // The stored bit is dropped and worked out again from the parts in the loop below.
  mesh->flags = l.flags & ~t3d::kHasNoBufferPart;
  mesh->refCount = 1;
  mesh->image = copy;
  mesh->imageSize = l.imageSize;

  if (noTextures == 0) {
    mesh->textureCount = l.textureCount;
    mesh->textures = l.textureCount != 0 ? reinterpret_cast<TW3DTexture**>(base + a.textures) : nullptr;
    BuildTextures(mesh, l, copy);
  }

  mesh->partCount = static_cast<std::int32_t>(l.parts.size());
  mesh->parts = mesh->partCount != 0 ? reinterpret_cast<TW3DPart**>(base + a.parts) : nullptr;
  auto* partRecords = reinterpret_cast<TW3DPart*>(base + a.partRecords);
  auto* primitiveTable = reinterpret_cast<TW3DPrimitive**>(base + a.primitiveTable);
  auto* primitives = reinterpret_cast<TW3DPrimitive*>(base + a.primitives);
  std::int64_t bones = 0;
  for (std::size_t i = 0; i < l.parts.size(); ++i) {
    mesh->parts[i] = &partRecords[i];
    TW3DMeshPart::Relocate(copy, &partRecords[i], l.parts[i], primitiveTable, primitives, noTextures);
    // Each part gets its own slice of the shared arrays: with 2 and 3 primitives, the first part
    // takes entries 0 and 1, the second 2 to 4.
    primitiveTable += l.parts[i].primitives.size();
    primitives += l.parts[i].primitives.size();
    bones += l.parts[i].boneCount;
    if (partRecords[i].flags & t3d::kPartNoBuffers) mesh->flags |= t3d::kHasNoBufferPart;
  }
  mesh->boneCount = static_cast<std::int32_t>(bones);
  mesh->auxiliary = l.auxiliary != t3d::kNone ? copy + l.auxiliary : nullptr;
  mesh->points = l.points != t3d::kNone ? reinterpret_cast<const TW3DVector*>(copy + l.points) : nullptr;

  // Normals and bounding box are given only the mesh, so its parts must be in place by now.
  if ((mesh->flags & t3d::kStoredNormals) == 0) GenerateNormals(mesh);
  ComputeBoundingBox(mesh);
  ++State().loaded;
  if (l.region != t3d::kNone) BuildRegion(mesh, l, a, base, noTextures);
  // Hardware vertex buffers (block 0x400000) are made only with transform
  // and lighting, which this engine keeps off: the slots stay empty.
  return mesh;
}

TW3DMesh* TW3DMesh::Load(const char* path, int noTextures) {
  std::uint32_t size = 0;
  if (TWOSFile::GetLoadSize(path, &size) != TW_OK) {
    DebugPrintf("Can't create %s\n", path);
    return nullptr;
  }
  void* buffer = TW3DMem::Alloc(size);
  std::uint32_t placed = 0;
  if (buffer == nullptr || TWOSFile::LoadFile(path, buffer, size, &placed) != TW_OK) {
    DebugPrintf("Can't create %s\n", path);
    TW3DMem::Free(buffer);
    return nullptr;
  }
  // Passes the byte count actually placed, not the size asked for.
  TW3DMesh* mesh = CreateFromImage(buffer, placed, noTextures);
  TW3DMem::Free(buffer);
  return mesh;
}

void TW3DMesh::AddRef(TW3DMesh* mesh) {
  if (mesh != nullptr) ++mesh->refCount;
}

// Returns the number of loaded meshes, not the references left. A new mesh starts at 1, so after
// one AddRef the first Release only lowers the count to 1 and the second frees the mesh.
int TW3DMesh::Release(TW3DMesh* mesh) {
  auto& s = State();
  if (mesh == nullptr || --mesh->refCount > 0) return s.loaded;
  for (std::int32_t i = 0; i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    // Clears the borrowed texture pointers before the textures themselves are released below.
    for (std::int32_t j = 0; j < part->primitiveCount; ++j) part->primitives[j]->material.texture = nullptr;
  }
  // Only the textures made from the mesh's own pictures are the mesh's; pack
  // textures belong to the texture module.
  if (mesh->ownsTextures != 0)
    for (std::int32_t i = 0; i < mesh->textureCount; ++i)
      if (mesh->textures[i] != nullptr) TW3DTexture::Release(mesh->textures[i]);
  TW3DMem::Free(mesh->image);
  // The mesh was made by placement new in an engine block, so it is destroyed by hand. Freeing its
  // address then returns the parts, primitives and tables with it.
  mesh->~TW3DMesh();
  TW3DMem::Free(mesh);
  --s.loaded;
  return s.loaded;
}
