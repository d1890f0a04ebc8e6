// Validation of stored T3D images and of the mesh pack's "MESHES" segment.
#include "tw3dlib/mesh/mesh_image.h"

#include <cstdarg>
#include <cstdio>

namespace t3d {

namespace {

// Largest vertex count of one primitive: the drawing pipeline transforms a
// primitive into a shared buffer of 4096 vertices.
constexpr std::int32_t kMaxPrimitiveVertices = 4096;

// Checks a stored mesh image or mesh pack before its offsets are followed, and records what it
// finds in a layout structure. ParseMeshImage goes from the header to parts, primitives, textures
// and finally the optional blocks, whose sizes depend on the totals gathered from the parts.
// ParseMeshPack checks only the directory and the extent of each image. All of them read through a
// Checker, which borrows the bytes and the error string; the first failure writes its message and
// ends the parse with false.
class Checker {
 public:
  Checker(const std::uint8_t* image, std::uint32_t size, std::string* error) : image_(image), size_(size), error_(error) {}

  // Returns false in every case so that a caller can report and leave in one statement. Messages
  // are cut to 255 characters, and a null error string drops them. The format attribute counts
  // from 2 because the hidden object pointer is argument 1.
  bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (error_ != nullptr) *error_ = text;
    return false;
  }

  // count elements of `element` bytes at `offset`, inside the image and on
  // `align`.
  bool Range(std::uint32_t offset, std::int64_t count, std::uint32_t element, std::uint32_t align, const char* what) {
    // This must come before the cast to unsigned below, which would turn -1 into a huge count.
    if (count < 0) return Fail("%s: negative count %lld", what, static_cast<long long>(count));
    // The sum is formed in 64 bits: offset 0xFFFFFFF0 plus 32 bytes would wrap to 16 in 32 bits
    // and pass. An element ending exactly at the image's end is accepted, and a count of 0 still
    // needs an offset within the image.
    if (static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(count) * element > size_)
      return Fail("%s: offset %u and count %lld pass the end of the image (%u bytes)", what, offset,
                  static_cast<long long>(count), size_);
    if (align > 1 && offset % align != 0) return Fail("%s: offset %u is not %u-byte aligned", what, offset, align);
    return true;
  }

  // These readers test nothing themselves; the caller must have passed the bytes through Range or
  // a header length test first.
  std::uint32_t U32(std::uint32_t at) const { return GetU32(image_ + at); }
  std::int32_t I32(std::uint32_t at) const { return GetI32(image_ + at); }
  std::uint16_t U16(std::uint32_t at) const { return GetU16(image_ + at); }

 private:
  const std::uint8_t* image_;
  std::uint32_t size_;
  std::string* error_;
};

bool CheckMode(Checker& c, std::int32_t mode, const char* what) {
  if (mode < 0 || mode >= kMaterialModes) return c.Fail("%s: material mode %d is not 0..%d", what, mode, kMaterialModes - 1);
  return true;
}

// The part's flags and bone count must already be filled in, since the skin runs are checked
// against them. The record needs no alignment because its fields are fetched one by one, while the
// arrays it points to are held to the alignment of their elements.
bool ParsePrimitive(Checker& c, const PartLayout& part, std::uint32_t at, PrimitiveLayout* p) {
  if (!c.Range(at, 1, kPrimitiveSize, 1, "primitive record")) return false;
  p->record = at;
  p->mode = c.I32(at);
  if (!CheckMode(c, p->mode, "primitive")) return false;
  // One word carries two values: the low byte is the alpha reference and the next byte the
  // material flags. 0x00000280 gives 128 and 2; the upper half is dropped.
  p->alphaRef = static_cast<std::uint8_t>(c.U32(at + 4) & 0xFF);
  p->materialFlags = static_cast<std::uint8_t>(c.U32(at + 4) >> 8 & 0xFF);
  p->textureId = c.I32(at + 8);
  p->colour = c.U32(at + 12);
  p->vertexCount = c.I32(at + 16);
  p->vertices = c.U32(at + 20);
  p->triangleCount = c.I32(at + 24);
  p->triangles = c.U32(at + 28);
  p->skinRunCount = c.I32(at + 32);
  p->skinRuns = c.U32(at + 36);
  p->blendPairCount = c.I32(at + 40);
  p->blendPairs = c.U32(at + 44);
  if (p->vertexCount > kMaxPrimitiveVertices)
    return c.Fail("primitive: %d vertices (at most %d)", p->vertexCount, kMaxPrimitiveVertices);
  // With a count of 0 the offset is not looked at, so an empty array may store any value there.
  // The triangles, skin runs and blend pairs below follow the same rule.
  if (p->vertexCount != 0 && !c.Range(p->vertices, p->vertexCount, kVertexSize, 4, "vertices")) return false;
  if (p->vertexCount < 0) return c.Fail("vertices: negative count %d", p->vertexCount);
  if (p->triangleCount != 0 && !c.Range(p->triangles, p->triangleCount, kTriangleSize, 2, "triangles")) return false;
  if (p->triangleCount < 0) return c.Fail("triangles: negative count %d", p->triangleCount);
  if (p->skinRunCount != 0 && !c.Range(p->skinRuns, p->skinRunCount, kSkinRunSize, 2, "skin runs")) return false;
  if (p->skinRunCount < 0) return c.Fail("skin runs: negative count %d", p->skinRunCount);
  if (p->blendPairCount != 0 && !c.Range(p->blendPairs, p->blendPairCount, kBlendPairSize, 4, "blend pairs"))
    return false;
  if (p->blendPairCount < 0) return c.Fail("blend pairs: negative count %d", p->blendPairCount);

  // Each index is compared with this primitive's own vertex count: with 3 vertices, 0 to 2 pass. A
  // primitive that has triangles but no vertices is therefore refused.
  for (std::int32_t i = 0; i < p->triangleCount; ++i)
    for (int k = 0; k < 3; ++k) {
      const std::uint16_t v = c.U16(p->triangles + static_cast<std::uint32_t>(i) * kTriangleSize + 2 * k);
      if (v >= p->vertexCount) return c.Fail("triangle %d names vertex %u of %d", i, v, p->vertexCount);
    }
  // Runs cover consecutive vertices, so their lengths add up to the number of vertices placed. The
  // sum is 64-bit because many runs of up to 65535 could pass the 32-bit range.
  std::int64_t covered = 0;
  const bool skinned = (part.flags & kPartSkinned) != 0;
  for (std::int32_t i = 0; i < p->skinRunCount; ++i) {
    const std::uint32_t run = p->skinRuns + static_cast<std::uint32_t>(i) * kSkinRunSize;
    covered += c.U16(run);
    // Bone numbers count within the part. A rigid part's runs are not tested for them, but their
    // lengths still count towards the total.
    if (skinned && c.U16(run + 2) >= part.boneCount)
      return c.Fail("skin run %d names bone %u of %d", i, c.U16(run + 2), part.boneCount);
  }
  if (covered > p->vertexCount) return c.Fail("skin runs cover %lld vertices of %d", static_cast<long long>(covered), p->vertexCount);
  // A skinned part needs every vertex in a run: for 10 vertices, runs of 6 and 4 pass and runs of
  // 6 and 3 do not. A rigid part may cover fewer, or none.
  if (skinned && covered != p->vertexCount)
    return c.Fail("skin runs of a skinned part cover %lld vertices of %d", static_cast<long long>(covered), p->vertexCount);
  // Both ends of a pair index this primitive's vertices, so each is held below its vertex count.
  for (std::int32_t i = 0; i < p->blendPairCount; ++i) {
    const std::uint32_t pair = p->blendPairs + static_cast<std::uint32_t>(i) * kBlendPairSize;
    if (c.U16(pair) >= p->vertexCount || c.U16(pair + 2) >= p->vertexCount)
      return c.Fail("blend pair %d names vertices %u and %u of %d", i, c.U16(pair), c.U16(pair + 2), p->vertexCount);
  }
  return true;
}

// Fills the part and adds its counts to the mesh's running totals. Flags and bones are settled
// before the primitives, because ParsePrimitive relies on them.
bool ParsePart(Checker& c, std::uint32_t at, PartLayout* part, MeshLayout* mesh) {
  if (!c.Range(at, 1, kPartSize, 1, "part record")) return false;
  part->record = at;
  part->flags = c.U32(at);
  const std::int32_t primitiveCount = c.I32(at + 4);
  const std::uint32_t table = c.U32(at + 8);
  part->boneCount = c.I32(at + 12);
  part->bones = c.U32(at + 16);
  if (primitiveCount < 0) return c.Fail("part: negative primitive count %d", primitiveCount);
  if (part->boneCount < 0) return c.Fail("part: negative bone count %d", part->boneCount);
  // Besides guarding the reads, this bounds the count by the image's size, so the resize below
  // cannot be driven by an arbitrary number.
  if (primitiveCount != 0 && !c.Range(table, primitiveCount, 4, 1, "primitive table")) return false;
  if (part->boneCount != 0) {
    if (!c.Range(part->bones, part->boneCount, kBoneSize, 4, "bone records")) return false;
    // The links are limited by index as well as by range. Following child and sibling links leads
    // to ever higher bones, and parent links to ever lower ones, so no walk can circle. In a part
    // of 3 bones, bone 1 may have parent -1 or 0 and child -1 or 2.
    for (std::int32_t i = 0; i < part->boneCount; ++i) {
      const std::uint32_t bone = part->bones + static_cast<std::uint32_t>(i) * kBoneSize;
      const std::int32_t parent = c.I32(bone), child = c.I32(bone + 4), sibling = c.I32(bone + 8);
      // Parents come before their children; children and later siblings after the bone.
      if (parent < -1 || parent >= i) return c.Fail("bone %d has parent %d", i, parent);
      if (child != -1 && (child <= i || child >= part->boneCount)) return c.Fail("bone %d has first child %d", i, child);
      if (sibling != -1 && (sibling <= i || sibling >= part->boneCount))
        return c.Fail("bone %d has next sibling %d", i, sibling);
    }
  }
  part->primitives.resize(static_cast<std::size_t>(primitiveCount));
  for (std::int32_t j = 0; j < primitiveCount; ++j) {
    if (!ParsePrimitive(c, *part, c.U32(table + 4 * static_cast<std::uint32_t>(j)), &part->primitives[static_cast<std::size_t>(j)]))
      return false;
    // ParseBlocks later sizes the lightmap coordinates by the vertex total and the face flags by
    // the triangle total.
    mesh->totalVertices += part->primitives[static_cast<std::size_t>(j)].vertexCount;
    mesh->totalTriangles += part->primitives[static_cast<std::size_t>(j)].triangleCount;
  }
  mesh->totalPrimitives += primitiveCount;
  mesh->totalBones += part->boneCount;
  return true;
}

// The size word of the block starting at `at` and its least size.
constexpr std::uint32_t kBlockHead[kBlockCount] = {12, 20, 12, 12, 4, 4, 8, 8};

// Works in two passes: the first finds where each block starts and ends, the second reads the
// contents. The parts must be parsed already, as several blocks are measured against their number
// and totals.
bool ParseBlocks(Checker& c, std::uint32_t imageSize, MeshLayout* m) {
  std::uint32_t at = m->region;
  for (int b = 0; b < kBlockCount; ++b) {
    // Blocks lie back to back in the order of kBlockFlags, and an absent one takes no space. If
    // the first starts at 1000 with size 40, the next one present starts at 1040.
    if ((m->flags & kBlockFlags[b]) == 0) continue;
    if (!c.Range(at, 1, kBlockHead[b], 1, "optional block")) return false;
    // Block 0 keeps its size in its third word; the others keep it in their first.
    const std::uint32_t size = c.U32(b == 0 ? at + 8 : at);
    // A size below the head is refused, so the cursor always moves on and the fixed head fields
    // read in the second pass lie inside the block.
    if (size < kBlockHead[b]) return c.Fail("optional block 0x%X: size %u below %u", kBlockFlags[b], size, kBlockHead[b]);
    if (static_cast<std::uint64_t>(at) + size > imageSize)
      return c.Fail("optional block 0x%X: size %u passes the end of the image", kBlockFlags[b], size);
    m->blockStart[b] = at;
    m->blockSize[b] = size;
    // The end was just held to the image size, so this addition cannot wrap.
    at += size;
  }
  const std::uint32_t partCount = static_cast<std::uint32_t>(m->parts.size());
  if (m->flags & kExtHeader) {
    const std::uint32_t block = m->blockStart[0];
    const std::uint32_t count = c.U32(block), first = c.U32(block + 4);
    // The first offset matters only when there are records; with a count of 0 it is ignored.
    if (count != 0 && first == kNone) return c.Fail("extension header: %u records but no first record", count);
    std::uint32_t record = first;
    for (std::uint32_t i = 0; i < count; ++i) {
      // Heads are read field by field; only the grid after them is used in place.
      if (!c.Range(record, 1, kExtRecordHead, 2, "extension record")) return false;
      ExtRecordLayout r;
      r.offset = record;
      r.width = c.U32(record);
      r.height = c.U32(record + 4);
      r.entryCount = c.U32(record + 20);
      // A record is its head, then its entries, then a grid of 16-bit values, width times height
      // of them. A 3 x 2 grid takes 12 bytes.
      const std::uint64_t grid = static_cast<std::uint64_t>(record) + kExtRecordHead + std::uint64_t{kExtEntrySize} * r.entryCount;
      const std::uint64_t end = grid + 2ull * r.width * r.height;
      if (end > imageSize) return c.Fail("extension record %u passes the end of the image", i);
      if (grid % 2 != 0) return c.Fail("extension record %u: grid not aligned", i);
      m->extRecords.push_back(r);
      // The next record begins where this grid ends; there is no stored link to follow. The end is
      // not beyond the image size, so it fits 32 bits.
      record = static_cast<std::uint32_t>(end);
    }
  }
  if (m->flags & kLightmaps) {
    const std::uint32_t block = m->blockStart[1];
    m->lightmapCount = c.U32(block + 8);
    m->lightmapCoords = c.U32(block + 12);
    m->lightmapRecords = c.U32(block + 16);
    // Extra records are allowed, but each part must have one.
    if (m->lightmapCount < partCount) return c.Fail("lightmaps: %u records for %u parts", m->lightmapCount, partCount);
    // Coordinates are one pair of floats for each vertex of the whole mesh, 8 bytes each. Their
    // offset counts from the start of the image, so it is tested against the image and not the
    // block.
    if (m->totalVertices != 0 && !c.Range(m->lightmapCoords, m->totalVertices, 8, 4, "lightmap coordinates")) return false;
    if (!c.Range(m->lightmapRecords, m->lightmapCount, kLightmapRecordSize, 1, "lightmap records")) return false;
    for (std::uint32_t i = 0; i < m->lightmapCount; ++i) {
      const std::uint32_t rec = m->lightmapRecords + i * kLightmapRecordSize;
      // A record holds two materials, 16 bytes apart, and both modes must be valid.
      if (!CheckMode(c, c.I32(rec), "lightmap record") || !CheckMode(c, c.I32(rec + 16), "lightmap record")) return false;
    }
  }
  if (m->flags & kRoomParts) {
    const std::uint32_t block = m->blockStart[2];
    m->roomPartCount = c.U32(block + 4);
    m->roomParts = c.U32(block + 8);
    // As with the lightmaps, there may be more records than parts but not fewer.
    if (m->roomPartCount < partCount) return c.Fail("room parts: %u records for %u parts", m->roomPartCount, partCount);
    if (!c.Range(m->roomParts, m->roomPartCount, kRoomPartSize, 4, "room part records")) return false;
  }
  if (m->flags & kBlendMatrices) {
    const std::uint32_t block = m->blockStart[3];
    m->matrixCount = c.U32(block + 4);
    m->matrices = c.U32(block + 8);
    // An empty matrix list is accepted whatever its offset says.
    if (m->matrixCount != 0 && !c.Range(m->matrices, m->matrixCount, kMatrixSize, 4, "blend matrices")) return false;
  }
  if (m->flags & kAnchors) {
    const std::uint32_t block = m->blockStart[6];
    m->anchorCount = c.U32(block + 4);
    m->anchors = block + 8;
    // Anchors follow the 8-byte head directly, with no stored offset, so they are measured against
    // the block itself. Three 56-byte entries need 8 + 168 = 176 bytes.
    if (8 + std::uint64_t{kAnchorSize} * m->anchorCount > m->blockSize[6])
      return c.Fail("anchor block: %u entries do not fit its %u bytes", m->anchorCount, m->blockSize[6]);
  }
  if (m->flags & kFaceFlags) {
    const std::uint32_t block = m->blockStart[7];
    m->facePartCount = c.U32(block + 4);
    m->partSizes = block + 8;
    if (m->facePartCount < partCount) return c.Fail("faces: %u sizes for %u parts", m->facePartCount, partCount);
    // The block is an 8-byte head, one 4-byte size per counted part, then one flag byte per
    // triangle. Two parts and 10 triangles need 8 + 8 + 10 = 26 bytes.
    const std::uint64_t flags = 8 + 4ull * m->facePartCount;
    if (flags + static_cast<std::uint64_t>(m->totalTriangles) > m->blockSize[7])
      return c.Fail("faces block: %u sizes and %lld face flags do not fit its %u bytes", m->facePartCount,
                    static_cast<long long>(m->totalTriangles), m->blockSize[7]);
    m->faceFlags = block + static_cast<std::uint32_t>(flags);
  }
  return true;
}

}  // namespace

// On false the layout may be partly filled and must not be used.
bool ParseMeshImage(const std::uint8_t* image, std::uint32_t length, MeshLayout* m, std::string* error) {
  *m = MeshLayout{};
  // This checker spans the bytes given and serves only until the stored image size is known.
  Checker c(image, length, error);
  if (image == nullptr || length < 4 || image[0] != 'T' || image[1] != '3' || image[2] != 'D' || image[3] != '0')
    return c.Fail("bad magic");
  if (length < kHeaderSize) return c.Fail("header cut short: %u bytes", length);
  m->flags = c.U32(4);
  m->imageSize = c.U32(8);
  // The given bytes may run past the image, as when it sits inside a larger segment; the excess is
  // ignored.
  if (m->imageSize < kHeaderSize || m->imageSize > length)
    return c.Fail("image size %u does not fit the %u bytes given", m->imageSize, length);
  // From here on the limit is the image's own size, so no offset can lead into whatever follows
  // it.
  Checker in(image, m->imageSize, error);

  const std::int32_t partCount = in.I32(12);
  const std::uint32_t partTable = in.U32(16);
  if (partCount < 0) return in.Fail("negative part count %d", partCount);
  if (partCount != 0 && !in.Range(partTable, partCount, 4, 1, "part table")) return false;
  // The vector gets its final size before the loop, so the element addresses handed to ParsePart
  // stay valid.
  m->parts.resize(static_cast<std::size_t>(partCount));
  for (std::int32_t i = 0; i < partCount; ++i)
    if (!ParsePart(in, in.U32(partTable + 4 * static_cast<std::uint32_t>(i)), &m->parts[static_cast<std::size_t>(i)], m))
      return false;

  m->textureCount = in.I32(56);
  const std::uint32_t textureTable = in.U32(60);
  if (m->textureCount < 0) return in.Fail("negative texture count %d", m->textureCount);
  if (m->textureCount != 0 && !in.Range(textureTable, m->textureCount, 4, 1, "texture table")) return false;
  for (std::int32_t i = 0; i < m->textureCount; ++i) {
    const std::uint32_t entry = in.U32(textureTable + 4 * static_cast<std::uint32_t>(i));
    // With kPackTextureIds set the entry is not an offset into this image, so it is stored without
    // a range test.
    if ((m->flags & kPackTextureIds) == 0 && !in.Range(entry, 1, kEmbeddedTextureSize, 1, "embedded texture"))
      return false;
    m->textures.push_back(entry);
  }

  m->auxiliary = in.U32(52);
  if (m->auxiliary != kNone && m->auxiliary >= m->imageSize)
    return in.Fail("auxiliary block offset %u outside the image", m->auxiliary);
  // A non-zero word announces exactly two points of three floats, 24 bytes in all.
  if (in.I32(64) != 0) {
    m->points = in.U32(68);
    if (!in.Range(m->points, 2, 12, 4, "point record")) return false;
  }
  const std::uint32_t region = in.U32(72);
  // Blocks are read only when the flag is set and an offset is present; otherwise their individual
  // flags have no effect here. This step comes last because it needs the finished part totals.
  if ((m->flags & kOptionalBlocks) != 0 && region != kNone) {
    m->region = region;
    if (!ParseBlocks(in, m->imageSize, m)) return false;
  }
  return true;
}

// Yields the image offsets in directory order, so a position in the list is the mesh's index. The
// images' contents are left to ParseMeshImage. After a failure the list may still hold the entries
// before the bad one.
bool ParseMeshPack(const std::uint8_t* segment, std::uint32_t length, PackLayout* layout, std::string* error) {
  layout->offsets.clear();
  Checker c(segment, length, error);
  if (segment == nullptr || length < 8) return c.Fail("mesh pack cut short: %u bytes", length);
  const std::int32_t count = c.I32(4);
  if (count < 0) return c.Fail("mesh pack: negative count %d", count);
  // The directory starts at byte 8 with 4 bytes per mesh: three meshes occupy bytes 8 to 19.
  if (!c.Range(8, count, 4, 1, "mesh pack directory")) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint32_t offset = c.U32(8 + 4 * static_cast<std::uint32_t>(i));
    // The header must fit before the image size can be read from its third word.
    if (!c.Range(offset, 1, kHeaderSize, 1, "mesh pack entry")) return false;
    const std::uint32_t size = c.U32(offset + 8);
    if (static_cast<std::uint64_t>(offset) + size > length)
      return c.Fail("mesh pack entry %d: image of %u bytes passes the end of the segment", i, size);
    layout->offsets.push_back(offset);
  }
  return true;
}

}  // namespace t3d
