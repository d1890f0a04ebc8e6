// Part-level routines: relocation of a stored part and the walks over its
// primitives.
#include "tw3dlib/mesh/mesh_part.h"

#include <cstring>

// Turns a stored part's layout into records that point into the loaded image, and walks the
// resulting primitives for bounds, drawing, shadow work and triangle lookup. Relocate has to run
// first, because the walks rely on the counts and table it fills in. The walks differ mainly in
// how they step their side data: bones by skin run, shadow outputs by the count a step reports,
// shadow input by vertex count. The current part is one static shared by them all, so a nested
// walk replaces it and does not put it back.
void TW3DBoundsAccumulator::Add(const TW3DVector& p) {
  if (!any) {
    any = true;
    // The first point replaces the zero defaults; otherwise the origin would be inside every box.
    min = max = p;
    return;
  }
  if (p.x < min.x) min.x = p.x;
  if (p.y < min.y) min.y = p.y;
  if (p.z < min.z) min.z = p.z;
  if (p.x > max.x) max.x = p.x;
  if (p.y > max.y) max.y = p.y;
  if (p.z > max.z) max.z = p.z;
}

TW3DPart*& TW3DMeshPart::Current() {
  static TW3DPart* current = nullptr;
  return current;
}

int& TW3DMeshPart::DetailLevel() {
  static int level = 0;
  return level;
}

void TW3DMeshPart::Relocate(std::uint8_t* image, TW3DPart* part, const t3d::PartLayout& stored, TW3DPrimitive** table,
                            TW3DPrimitive* storage, int noTextures) {
  Current() = part;
  // The pass bits are bits 29 to 31, so a value below 0x20000000 has none set. Stored flags of 0x1
  // gain all passes, while 0x20000001 stays as it is.
  part->flags = stored.flags;
  // A part that names no pass is drawn in every pass.
  if ((part->flags & t3d::kPartPassesGiven) == 0 && part->flags < 0x20000000u) part->flags |= t3d::kPartAllPasses;
  part->boneCount = stored.boneCount;
  // Stored positions are byte offsets from the image start, so the image must outlive the part. A
  // zero count gives null whatever the offset says.
  part->bones = stored.boneCount != 0 ? reinterpret_cast<const TW3DBone*>(image + stored.bones) : nullptr;
  part->primitiveCount = static_cast<std::int32_t>(stored.primitives.size());
  part->primitives = part->primitiveCount != 0 ? table : nullptr;
  for (std::size_t j = 0; j < stored.primitives.size(); ++j) {
    const t3d::PrimitiveLayout& s = stored.primitives[j];
    TW3DPrimitive* p = &storage[j];
    table[j] = p;
    p->material.blendMode = s.mode;
    p->material.alphaRef = s.alphaRef;
    p->material.flags = s.materialFlags;
    p->material.colour = s.colour;
    p->textureId = s.textureId;
    // The id is kept in textureId even when the lookup is skipped.
    p->material.texture = s.textureId != -1 && noTextures == 0 ? GetThisTexture(s.textureId) : nullptr;
    p->vertexCount = s.vertexCount;
    p->vertices = s.vertexCount != 0 ? reinterpret_cast<TW3DVertex*>(image + s.vertices) : nullptr;
    p->triangleCount = s.triangleCount;
    p->triangles = s.triangleCount != 0 ? reinterpret_cast<const TW3DTriangle*>(image + s.triangles) : nullptr;
    p->skinRunCount = s.skinRunCount;
    p->skinRuns = s.skinRunCount != 0 ? reinterpret_cast<const TW3DSkinRun*>(image + s.skinRuns) : nullptr;
    p->blendPairCount = s.blendPairCount;
    p->blendPairs = s.blendPairCount != 0 ? reinterpret_cast<const TW3DBlendPair*>(image + s.blendPairs) : nullptr;
    p->vertexBuffer = nullptr;
    p->indexCopy = nullptr;
  }
}

void TW3DMeshPart::AccumulatePrimitiveBounds(const TW3DPrimitive* primitive, const TW3DMatrix* bones, bool skinned,
                                             TW3DBoundsAccumulator* box) {
  if (!skinned || bones == nullptr) {
    for (std::int32_t i = 0; i < primitive->vertexCount; ++i) {
      const TW3DVertex& v = primitive->vertices[i];
      box->Add(TW3DVector{v.x, v.y, v.z});
    }
    return;
  }
  // The vertex index carries on from run to run: runs of 4 and 3 place vertices 0 to 3, then 4 to
  // 6. The runs must cover all vertices for the box to include them.
  std::int32_t vertex = 0;
  for (std::int32_t r = 0; r < primitive->skinRunCount; ++r) {
    const TW3DSkinRun& run = primitive->skinRuns[r];
    for (int k = 0; k < run.count && vertex < primitive->vertexCount; ++k, ++vertex) {
      const TW3DVertex& v = primitive->vertices[vertex];
      TW3DVector p{v.x, v.y, v.z};
      bones[run.bone].TransformPoint(p);
      box->Add(p);
    }
  }
}

void TW3DMeshPart::ForEachBounds(TW3DPart* part, const TW3DMatrix* bones, TW3DBoundsAccumulator* box) {
  Current() = part;
  for (std::int32_t j = 0; j < part->primitiveCount; ++j)
    AccumulatePrimitiveBounds(part->primitives[j], bones, part->IsSkinned(), box);
}

void TW3DMeshPart::ForEachDraw(TW3DPart* part, PrimitiveDraw draw) {
  Current() = part;
  for (std::int32_t j = 0; j < part->primitiveCount; ++j) draw(part->primitives[j]);
}

int TW3DMeshPart::ForEachShadowTransform(TW3DPart* part, ShadowTransform step, void* outA, std::size_t strideA,
                                         void* outB, std::size_t strideB, void* user) {
  Current() = part;
  auto* a = static_cast<std::uint8_t*>(outA);
  auto* b = static_cast<std::uint8_t*>(outB);
  int total = 0;
  for (std::int32_t j = 0; j < part->primitiveCount; ++j) {
    const int written = step(part->primitives[j], a, b, user);
    // A step that wrote nothing leaves both outputs where they are, so the next primitive fills
    // the same place and the arrays stay gapless.
    if (written <= 0) continue;
    if (a != nullptr) a += static_cast<std::size_t>(written) * strideA;
    if (b != nullptr) b += static_cast<std::size_t>(written) * strideB;
    total += written;
  }
  return total;
}

void TW3DMeshPart::ForEachShadowRaster(TW3DPart* part, ShadowRaster step, const std::uint32_t* input, void* user) {
  Current() = part;
  for (std::int32_t j = 0; j < part->primitiveCount; ++j) {
    step(part->primitives[j], input, user);
    // The step reports no count, so the input moves by the primitive's vertex count: 10 vertices
    // use 20 values.
    input += 2 * static_cast<std::size_t>(part->primitives[j]->vertexCount);
  }
}

int TW3DMeshPart::CountItems(TW3DPart* part) {
  Current() = part;
  if (DetailLevel() < part->DetailThreshold()) return 0;
  int total = 0;
  for (std::int32_t j = 0; j < part->primitiveCount; ++j)
    total += TW3DPrimitive::GetTriangleCount(part->primitives[j]);
  return total;
}

void TW3DMeshPart::GetItem(TW3DPart* part, int index, TW3DVertex* a, TW3DVertex* b, TW3DVertex* c) {
  Current() = part;
  // This is the same gate as in CountItems, so indices from 0 up to its result are valid while the
  // detail level is unchanged. Otherwise the outputs are left untouched.
  if (DetailLevel() < part->DetailThreshold() || index < 0) return;
  for (std::int32_t j = 0; j < part->primitiveCount; ++j) {
    const int count = TW3DPrimitive::GetTriangleCount(part->primitives[j]);
    if (index < count) {
      TW3DPrimitive::GetTriangleVertices(part->primitives[j], index, a, b, c);
      return;
    }
    // The index becomes relative to the next primitive: with counts 10 and 5, index 12 becomes
    // triangle 2 of the second.
    index -= count;
  }
}
