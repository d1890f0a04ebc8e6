/*
 * Turns mesh and animation files into plain numbers for the game's steps: vertices, triangles, a
 * bounding box, marked points and durations. BuildMeshShape does the work for one mesh image, and
 * both the by-name path and the pack reader go through it. Results live in one cache shared by the
 * whole file; the pack readers fill their part on the first request, and a pack that fails a check
 * leaves it empty. Animation files asked for by name bypass the cache and are read at each call.
 * Mesh pointers handed out point into the cache and last until Clear.
 */
#include "game/particles/shapes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/anim/anim_image.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/mesh/mesh_image.h"
#include "twfile/tw_file.h"
#include "twfile/tw_os_file.h"

namespace {

float F32(const uint8_t* p) {
  float f = 0.0f;
  std::memcpy(&f, p, sizeof f);
  return f;
}

TW3DMatrix MatrixAt(const uint8_t* p) {
  TW3DMatrix m;
  for (int i = 0; i < 12; ++i) m.m[i] = F32(p + 4 * i);
  return m;
}

// The flag tells an empty box from one at the origin. Without it a single point at x = 2 would
// give lo.x = 0 instead of 2. A box that gets no point stays all zero.
struct Box {
  TW3DVector lo{0, 0, 0}, hi{0, 0, 0};
  bool any = false;
  void Add(const TW3DVector& p) {
    if (!any) {
      lo = hi = p;
      any = true;
      return;
    }
    lo.Set(p.x < lo.x ? p.x : lo.x, p.y < lo.y ? p.y : lo.y, p.z < lo.z ? p.z : lo.z);
    hi.Set(p.x > hi.x ? p.x : hi.x, p.y > hi.y ? p.y : hi.y, p.z > hi.z ? p.z : hi.z);
  }
};

// The rest pose of a part's bones: each bone's rest matrix under its
// parent's (the root is the identity), parents always before children.
std::vector<TW3DMatrix> RestPose(const uint8_t* image, const t3d::PartLayout& part) {
  std::vector<TW3DMatrix> bones(static_cast<std::size_t>(part.boneCount));
  TW3DMatrix identity;
  identity.SetIdentity();
  for (int32_t i = 0; i < part.boneCount; ++i) {
    const uint8_t* record = image + part.bones + static_cast<std::size_t>(i) * t3d::kBoneSize;
    const int32_t parent = t3d::GetI32(record);
    bones[static_cast<std::size_t>(i)] = MatrixAt(record + 12);
    // A parent counts only if its number is below the bone's own, because its entry must be
    // finished before it is used here. With parent -1, or parent 5 on bone 3, the bone hangs under
    // the identity.
    const bool placed = parent >= 0 && parent < i;
    bones[static_cast<std::size_t>(i)].PostMultiply(placed ? bones[static_cast<std::size_t>(parent)] : identity);
  }
  return bones;
}

// A null entry in byName means the image was read and refused. The shapes sit behind unique_ptr,
// so a pointer already handed out stays good while the map grows.
struct ShapeCache {
  std::map<std::string, std::unique_ptr<PSysMeshShape>> byName;
  std::vector<std::unique_ptr<PSysMeshShape>> pack;
  bool packRead = false;
  std::vector<int32_t> animations;
  bool animationsRead = false;
};

ShapeCache& Cache() {
  static ShapeCache cache;
  return cache;
}

void ReadMeshPack() {
  ShapeCache& c = Cache();
  if (c.packRead) return;
  // Set before the file is opened, so the pack gets one attempt until Clear, whether it succeeds
  // or not.
  c.packRead = true;
  TWReleasedFile file;
  if (file.SetName("Data\\AllMeshes.g3d") != TW_OK || file.Open(TW_FILE_READ_ONLY) != TW_OK) return;
  TWFileSegmentInfo info;
  if (file.GetSegment("MESHES", &info, 1) != TW_OK) return;
  const auto* bytes = static_cast<const uint8_t*>(info.Data);
  t3d::PackLayout layout;
  std::string error;
  std::vector<std::unique_ptr<PSysMeshShape>> shapes;
  bool ok = t3d::ParseMeshPack(bytes, info.Size, &layout, &error);
  // A pack is taken whole or not at all, as the renderer takes it.
  for (std::size_t i = 0; ok && i < layout.offsets.size(); ++i) {
    auto shape = std::make_unique<PSysMeshShape>();
    // The length passed is all that remains of the segment after the offset, not the gap to the
    // next mesh: offset 100 in a segment of 1000 bytes gives 900.
    ok = BuildMeshShape(bytes + layout.offsets[i], info.Size - layout.offsets[i], shape.get());
    shapes.push_back(std::move(shape));
  }
  // The parsed bytes lie in this buffer, so it can go only after the last BuildMeshShape, which
  // copies what it keeps.
  file.FreeSegmentBuffer();
  file.Close();
  if (!ok) {
    DebugPrintf("Particle mesh shapes: the mesh pack is refused\n");
    return;
  }
  c.pack = std::move(shapes);
}

void ReadAnimationPack() {
  ShapeCache& c = Cache();
  if (c.animationsRead) return;
  c.animationsRead = true;
  TWReleasedFile file;
  if (file.SetName("Data\\AllAnims.anm") != TW_OK || file.Open(TW_FILE_READ_ONLY) != TW_OK) return;
  TWFileSegmentInfo info;
  if (file.GetSegment("Body", &info, 1) != TW_OK) return;
  const auto* body = static_cast<const uint8_t*>(info.Data);
  std::vector<tw3danim::BodyEntry> entries;
  std::vector<int32_t> lengths;
  std::string error;
  bool ok = tw3danim::ParseBody(body, info.Size, &entries, &error);
  for (std::size_t i = 0; ok && i < entries.size(); ++i) {
    tw3danim::Header h;
    ok = tw3danim::ParseHeader(body + entries[i].header, info.Size - entries[i].header, &h, &error);
    lengths.push_back(h.duration);
  }
  file.FreeSegmentBuffer();
  file.Close();
  if (ok) c.animations = std::move(lengths);
}

}  // namespace

// Works on a local shape and moves it to *out at the very end, so a refused image leaves *out as
// it was. No offset of the layout is used before ParseMeshImage has accepted the image.
bool BuildMeshShape(const uint8_t* image, uint32_t length, PSysMeshShape* out) {
  t3d::MeshLayout layout;
  std::string error;
  if (image == nullptr || !t3d::ParseMeshImage(image, length, &layout, &error)) return false;
  PSysMeshShape shape;
  Box box;
  for (const t3d::PartLayout& part : layout.parts) {
    const bool skinned = (part.flags & t3d::kPartSkinned) != 0 && layout.totalBones > 0;
    const std::vector<TW3DMatrix> bones = skinned ? RestPose(image, part) : std::vector<TW3DMatrix>();
    PSysMeshShape::Part& shaped = shape.parts.emplace_back();
    for (const t3d::PrimitiveLayout& prim : part.primitives) {
      PSysMeshShape::Primitive& p = shaped.primitives.emplace_back();
      p.vertices.reserve(static_cast<std::size_t>(prim.vertexCount));
      for (int32_t v = 0; v < prim.vertexCount; ++v) {
        const uint8_t* at = image + prim.vertices + static_cast<std::size_t>(v) * t3d::kVertexSize;
        p.vertices.push_back(TW3DVector{F32(at), F32(at + 4), F32(at + 8)});
      }
      p.triangles.reserve(static_cast<std::size_t>(prim.triangleCount) * 3);
      for (int32_t t = 0; t < prim.triangleCount; ++t) {
        const uint8_t* at = image + prim.triangles + static_cast<std::size_t>(t) * t3d::kTriangleSize;
        for (int k = 0; k < 3; ++k) p.triangles.push_back(t3d::GetU16(at + 2 * k));
      }
      if (!skinned) {
        for (const TW3DVector& v : p.vertices) box.Add(v);
        continue;
      }
      // A skinned part's vertices by their runs, each under its bone's rest pose.
      std::size_t vertex = 0;
      // The runs use up the vertices in order, and the vertex counter carries on from one run to
      // the next. Runs of 3 for bone 0 and 2 for bone 1 put vertices 0 to 2 under bone 0 and 3 to
      // 4 under bone 1. Counts that add up to too many stop at the last vertex.
      for (int32_t r = 0; r < prim.skinRunCount; ++r) {
        const uint8_t* run = image + prim.skinRuns + static_cast<std::size_t>(r) * t3d::kSkinRunSize;
        const uint16_t count = t3d::GetU16(run), bone = t3d::GetU16(run + 2);
        for (uint16_t k = 0; k < count && vertex < p.vertices.size(); ++k, ++vertex) {
          // A copy: the rest pose goes into the box alone, and the stored vertices keep the
          // positions of the image.
          TW3DVector q = p.vertices[vertex];
          if (bone < bones.size()) bones[bone].TransformPoint(q);
          box.Add(q);
        }
      }
    }
  }
  // With lo.x = -1 and hi.x = 3 the centre is 1 and the half extent 2. A mesh without vertices
  // gives zero for both.
  shape.boxCentre.Set((box.hi.x + box.lo.x) * 0.5f, (box.hi.y + box.lo.y) * 0.5f, (box.hi.z + box.lo.z) * 0.5f);
  shape.boxHalfExtents.Set((box.hi.x - box.lo.x) * 0.5f, (box.hi.y - box.lo.y) * 0.5f, (box.hi.z - box.lo.z) * 0.5f);
  shape.flags = layout.flags;
  // The marker block's entries (the layout checked that they fit the image).
  if ((layout.flags & t3d::kAnchors) != 0)
    for (uint32_t i = 0; i < layout.anchorCount; ++i) {
      const uint8_t* at = image + layout.anchors + static_cast<std::size_t>(i) * t3d::kAnchorSize;
      const TW3DVector point{F32(at + 36), F32(at + 40), F32(at + 44)};
      if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) continue;
      shape.markers.push_back(PSysMeshShape::Marker{t3d::GetU32(at + 48), point});
    }
  *out = std::move(shape);
  return true;
}

const PSysMeshShape* MeshShapeByName(const std::string& fileName) {
  if (fileName.empty()) return nullptr;
  ShapeCache& c = Cache();
  auto found = c.byName.find(fileName);
  if (found != c.byName.end()) return found->second != nullptr ? found->second.get() : MeshShapeOfPack(0);
  void* image = nullptr;
  uint32_t size = 0;
  // Returns before any entry is made in byName, which is why a file that could not be loaded is
  // tried again next time.
  if (TWOSFile::LoadFileAlloc(fileName.c_str(), &image, &size) != TW_OK || image == nullptr) return nullptr;
  auto shape = std::make_unique<PSysMeshShape>();
  const bool built = BuildMeshShape(static_cast<const uint8_t*>(image), size, shape.get());
  std::free(image);
  // A refused image is remembered as refused: the pack's first mesh stands in.
  std::unique_ptr<PSysMeshShape>& slot = c.byName[fileName];
  slot = built ? std::move(shape) : nullptr;
  return slot != nullptr ? slot.get() : MeshShapeOfPack(0);
}

const PSysMeshShape* MeshShapeOfPack(int32_t index) {
  ReadMeshPack();
  const auto& pack = Cache().pack;
  if (pack.empty()) return nullptr;
  if (index < 0 || static_cast<std::size_t>(index) >= pack.size()) index = 0;
  return pack[static_cast<std::size_t>(index)].get();
}

int32_t MeshPackShapeCount() {
  ReadMeshPack();
  return static_cast<int32_t>(Cache().pack.size());
}

int32_t AnimationLengthByName(const std::string& fileName) {
  if (fileName.empty() || TWOSFile::Exists(fileName.c_str()) != TW_OK) return 0;
  void* bytes = nullptr;
  uint32_t size = 0;
  if (TWOSFile::LoadFileAlloc(fileName.c_str(), &bytes, &size) != TW_OK || bytes == nullptr) return 0;
  const auto* data = static_cast<const uint8_t*>(bytes);
  tw3danim::Header h;
  std::vector<tw3danim::PartRef> refs;
  std::string error;
  // The order matters: ParseFrames takes the frame table and counts that ParseHeader has just
  // filled in. The frames are parsed only as a check, so a good header with bad frames gives 0.
  const bool ok = tw3danim::ParseHeader(data, size, &h, &error) &&
                  tw3danim::ParseFrames(data, size, 0, h.frameTable, h.frameCount, h.partCount, &refs, &error);
  std::free(bytes);
  return ok ? h.duration : 0;
}

int32_t AnimationLengthOfPack(int32_t index) {
  ReadAnimationPack();
  const auto& lengths = Cache().animations;
  if (lengths.empty()) return 0;
  if (index < 0 || static_cast<std::size_t>(index) >= lengths.size()) index = 0;
  return lengths[static_cast<std::size_t>(index)];
}

namespace PSysShapes {

// Lowering both flags makes the next request read the packs again. Callers must first drop the
// shape pointers they hold, since the shapes are destroyed here.
void Clear() {
  ShapeCache& c = Cache();
  c.byName.clear();
  c.pack.clear();
  c.packRead = false;
  c.animations.clear();
  c.animationsRead = false;
}

}  // namespace PSysShapes
