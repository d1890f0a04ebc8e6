// The mesh and animation parsers over arbitrary bytes: the input is read as
// a T3D image, as a "MESHES" segment, as an animation file and as an
// animation pack index. Whatever is accepted must lie inside the bytes given
// and obey the rules the engine relies on (indices inside their arrays,
// material modes inside the table).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tw3dlib/anim/anim_image.h"
#include "tw3dlib/mesh/mesh_image.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// Takes 64-bit values so that 32-bit offsets and counts widen before the product is formed. A
// range may end exactly at the size: offset 40 with one element of 60 passes at size 100 and fails
// at 99.
bool Inside(std::uint64_t offset, std::uint64_t count, std::uint64_t element, std::uint64_t size) {
  return offset + count * element <= size;
}

void CheckMesh(const std::uint8_t* data, std::uint32_t size) {
  t3d::MeshLayout l;
  std::string error;
  if (!t3d::ParseMeshImage(data, size, &l, &error)) {
    Require(!error.empty());  // a refusal always says why
    return;
  }
  // Once this holds, the ranges below are measured against imageSize, which is tighter than the
  // bytes given when other data follows the mesh.
  Require(l.imageSize <= size);
  for (const t3d::PartLayout& part : l.parts) {
    if (part.boneCount > 0) Require(Inside(part.bones, static_cast<std::uint64_t>(part.boneCount), 60, l.imageSize));
    for (const t3d::PrimitiveLayout& p : part.primitives) {
      Require(p.mode >= 0 && p.mode < t3d::kMaterialModes);
      if (p.vertexCount > 0) Require(Inside(p.vertices, static_cast<std::uint64_t>(p.vertexCount), 32, l.imageSize));
      // A triangle is three 16-bit indices in 6 bytes, so corner 1 of triangle 2 is read 14 bytes
      // into the list. With no vertices, a single triangle is enough to abort.
      for (std::int32_t t = 0; t < p.triangleCount; ++t)
        for (int k = 0; k < 3; ++k)
          Require(t3d::GetU16(data + p.triangles + 6 * static_cast<std::uint32_t>(t) + 2 * static_cast<std::uint32_t>(k)) <
                  p.vertexCount);
      // Pairs are 8 bytes apart; just the leading 16-bit index of each is compared with the vertex
      // count.
      for (std::int32_t b = 0; b < p.blendPairCount; ++b)
        Require(t3d::GetU16(data + p.blendPairs + 8 * static_cast<std::uint32_t>(b)) < p.vertexCount);
    }
  }
  for (int b = 0; b < t3d::kBlockCount; ++b)
    if (l.blockSize[b] != 0) Require(Inside(l.blockStart[b], 1, l.blockSize[b], l.imageSize));
  // The rows start after a 24-byte head and 48 bytes per entry: with two entries, 120 bytes past
  // the record's offset. Each row holds width 16-bit values.
  for (const t3d::ExtRecordLayout& r : l.extRecords)
    Require(Inside(r.offset + 24ull + 48ull * r.entryCount, 2ull * r.width, r.height, l.imageSize));
  if (l.matrixCount != 0) Require(Inside(l.matrices, l.matrixCount, 48, l.imageSize));
  if ((l.flags & t3d::kFaceFlags) != 0 && l.region != t3d::kNone) {
    Require(l.facePartCount >= l.parts.size());
    Require(Inside(l.partSizes, l.facePartCount, 4, l.imageSize));
    Require(Inside(l.faceFlags, static_cast<std::uint64_t>(l.totalTriangles), 1, l.imageSize));
  }
}

void CheckAnim(const std::uint8_t* data, std::uint32_t size) {
  tw3danim::Header h;
  std::string error;
  if (!tw3danim::ParseHeader(data, size, &h, &error)) return;
  std::vector<tw3danim::PartRef> parts;
  // The same bytes are tried under two layouts: offsets from the start with the header's own frame
  // table, then a table directly behind the header. Refusal of one still lets the other run.
  for (std::uint32_t base : {0u, tw3danim::kHeaderSize}) {
    if (!tw3danim::ParseFrames(data, size, base, base == 0 ? h.frameTable : base, h.frameCount, h.partCount, &parts,
                               &error))
      continue;
    // One reference per part per frame, so 3 frames of 4 parts give 12.
    Require(parts.size() == static_cast<std::size_t>(h.frameCount) * static_cast<std::size_t>(h.partCount));
    for (const tw3danim::PartRef& p : parts)
      if (p.boneCount > 0) Require(p.matrices >= base && Inside(p.matrices - base, static_cast<std::uint64_t>(p.boneCount), 48, size));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The cap also makes the narrowing to 32 bits below lossless.
  if (size > (1u << 22)) return 0;
  const auto length = static_cast<std::uint32_t>(size);
  CheckMesh(data, length);
  t3d::PackLayout pack;
  std::string error;
  if (t3d::ParseMeshPack(data, length, &pack, &error))
    for (std::uint32_t offset : pack.offsets) {
      // Must come before the subtraction, which would otherwise wrap to a huge length. The mesh
      // gets all remaining bytes, not just those up to the next offset.
      Require(offset < length);
      CheckMesh(data + offset, length - offset);
    }
  CheckAnim(data, length);
  std::vector<tw3danim::BodyEntry> entries;
  if (tw3danim::ParseBody(data, length, &entries, &error))
    for (const tw3danim::BodyEntry& e : entries) Require(Inside(e.header, 1, tw3danim::kHeaderSize, length));
  return 0;
}
