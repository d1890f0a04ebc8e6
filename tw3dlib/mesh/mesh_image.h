// The stored T3D mesh image ("T3D0"): a 76-byte header, parts, primitives,
// vertices, triangles, skin runs, blend pairs, textures and the optional
// blocks, all addressed by byte offsets from the image start; and the
// "MESHES" segment of the mesh pack, which holds many images.
//
// TW3DParseMeshImage walks an image and checks every count, offset, size word
// and material mode against the bytes really there; the loader builds its
// native records only from a layout this accepted. Arrays that the engine uses
// in place (vertices, bones, blend pairs, matrices: 4 bytes; triangles, skin
// runs, grids: 2 bytes) must start on their natural alignment.
//
// Contract: pure functions, any thread; they read only the bytes given and
// keep nothing. Local-only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace t3d {

inline constexpr std::uint32_t kHeaderSize = 76;
inline constexpr std::uint32_t kPartSize = 20;
inline constexpr std::uint32_t kPrimitiveSize = 48;
inline constexpr std::uint32_t kVertexSize = 32;
inline constexpr std::uint32_t kTriangleSize = 6;
inline constexpr std::uint32_t kSkinRunSize = 4;
inline constexpr std::uint32_t kBlendPairSize = 8;
inline constexpr std::uint32_t kBoneSize = 60;
inline constexpr std::uint32_t kMatrixSize = 48;
inline constexpr std::uint32_t kEmbeddedTextureSize = 4 + 256 * 256 * 2;
inline constexpr std::uint32_t kExtRecordHead = 24;
inline constexpr std::uint32_t kExtEntrySize = 48;
inline constexpr std::uint32_t kLightmapRecordSize = 32;
inline constexpr std::uint32_t kRoomPartSize = 224;
inline constexpr std::uint32_t kAnchorSize = 56;
inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;  // an offset of -1
inline constexpr int kMaterialModes = 19;

// Mesh flags.
inline constexpr std::uint32_t kSkeleton = 0x100;
inline constexpr std::uint32_t kTranslucent = 0x200;
inline constexpr std::uint32_t kSecondPoint = 0x400;
inline constexpr std::uint32_t kFirstPoint = 0x800;
inline constexpr std::uint32_t kPackTextureIds = 0x1000;
inline constexpr std::uint32_t kStoredNormals = 0x2000;
inline constexpr std::uint32_t kExtHeader = 0x8000;
inline constexpr std::uint32_t kTextureFormat1 = 0x10000;
inline constexpr std::uint32_t kLightmaps = 0x40000;
inline constexpr std::uint32_t kRoomParts = 0x80000;
inline constexpr std::uint32_t kBlendMatrices = 0x100000;
inline constexpr std::uint32_t kShadowShape = 0x200000;
inline constexpr std::uint32_t kVertexBufferSlots = 0x400000;
inline constexpr std::uint32_t kAnchors = 0x800000;
// The faces block: per part a size value (f32), then one flags byte per
// triangle of every primitive of every part, in order (bit 0: the face
// glows, so its edges carry fins). Meshes written before it have none.
inline constexpr std::uint32_t kFaceFlags = 0x1000000;
inline constexpr std::uint32_t kOptionalBlocks = 0x1FC8000;
inline constexpr std::uint32_t kHasNoBufferPart = 0x80000000u;

// Part flags.
inline constexpr std::uint32_t kPartSkinned = 0x1;
inline constexpr std::uint32_t kPartPassesGiven = 0x800;
inline constexpr std::uint32_t kPartAlternateColour = 0x1000;
inline constexpr std::uint32_t kPartNoBuffers = 0x2000;
inline constexpr std::uint32_t kPartAllPasses = 0xE0000800u;

// The optional blocks in their stored order.
inline constexpr int kBlockCount = 8;
inline constexpr std::uint32_t kBlockFlags[kBlockCount] = {kExtHeader,   kLightmaps,         kRoomParts, kBlendMatrices,
                                                           kShadowShape, kVertexBufferSlots, kAnchors,   kFaceFlags};

struct PrimitiveLayout {
  std::uint32_t record = 0;  // offset of the 48-byte record
  std::int32_t mode = 0;
  std::uint8_t alphaRef = 0;
  std::uint8_t materialFlags = 0;
  std::int32_t textureId = -1;
  std::uint32_t colour = 0;
  std::int32_t vertexCount = 0;
  std::uint32_t vertices = 0;  // offsets, meaningful only when the count is not 0
  std::int32_t triangleCount = 0;
  std::uint32_t triangles = 0;
  std::int32_t skinRunCount = 0;
  std::uint32_t skinRuns = 0;
  std::int32_t blendPairCount = 0;
  std::uint32_t blendPairs = 0;
};

struct PartLayout {
  std::uint32_t record = 0;
  std::uint32_t flags = 0;  // as stored
  std::int32_t boneCount = 0;
  std::uint32_t bones = 0;
  std::vector<PrimitiveLayout> primitives;
};

struct ExtRecordLayout {
  std::uint32_t offset = 0;  // of the 24-byte head
  std::uint32_t width = 0, height = 0, entryCount = 0;
};

struct MeshLayout {
  std::uint32_t flags = 0;
  std::uint32_t imageSize = 0;
  std::vector<PartLayout> parts;
  std::int32_t textureCount = 0;
  std::vector<std::uint32_t> textures;  // ids (pack textures) or offsets of embedded records
  std::uint32_t auxiliary = kNone;
  std::uint32_t points = kNone;  // the point record, or kNone
  std::uint32_t region = kNone;  // the optional region, or kNone when it is not converted
  std::uint32_t blockStart[kBlockCount] = {};  // 0 for an absent block
  std::uint32_t blockSize[kBlockCount] = {};
  std::vector<ExtRecordLayout> extRecords;
  std::uint32_t lightmapCount = 0, lightmapCoords = 0, lightmapRecords = 0;
  std::uint32_t roomPartCount = 0, roomParts = 0;
  std::uint32_t matrixCount = 0, matrices = 0;
  std::uint32_t anchorCount = 0, anchors = 0;
  std::uint32_t facePartCount = 0, partSizes = 0, faceFlags = 0;  // the faces block's fields
  std::int64_t totalVertices = 0;
  std::int64_t totalPrimitives = 0;
  std::int64_t totalBones = 0;
  std::int64_t totalTriangles = 0;
};

// True when `image` (length bytes; the image may be shorter than length) is
// a sound T3D image; false with the reason in *error. The magic is checked
// first: a wrong magic gives the reason "bad magic".
bool ParseMeshImage(const std::uint8_t* image, std::uint32_t length, MeshLayout* layout, std::string* error);

// The "MESHES" segment: u32 not read, i32 count, count offsets from the
// segment start, each to an image that must lie inside the segment.
struct PackLayout {
  std::vector<std::uint32_t> offsets;
};
bool ParseMeshPack(const std::uint8_t* segment, std::uint32_t length, PackLayout* layout, std::string* error);

// Little-endian fields.
inline std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::int32_t GetI32(const std::uint8_t* p) { return static_cast<std::int32_t>(GetU32(p)); }
inline std::uint16_t GetU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace t3d
