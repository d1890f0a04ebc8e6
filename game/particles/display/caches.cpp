/*
 * Fills one shared store of textures, materials and meshes on request and empties it in
 * PSysCaches::Clear. A material request runs through MakeMaterial to FindOrLoadTexture, so
 * materials refer to textures held in the same store. A mesh request runs through FindOrLoadMesh,
 * whose key joins the name with the options, because options can be written into the mesh's own
 * materials. The rest works on data handed in: RawFrameTexture cuts a grid image into consecutive
 * frames, MeshBuilder copies single faces, and the random point functions sample a mesh's
 * triangles.
 */
#include "game/particles/display/caches.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>

#include "game/core/kernel/gdata.h"
#include "tw3dlib/maths/fast_inv_sqrt.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/texture.h"
#include "twfile/tw_os_file.h"

namespace {

constexpr uint8_t kMaterialTwoSided = 0x01;
constexpr uint8_t kMaterialWrap = 0x04;
constexpr uint8_t kMaterialNoOffset = 0x10;

// The order matters, since callers reach names by arithmetic: GetSpriteSheetMaterial starts at
// entry 3 and GetGestureFrameMaterial at entry 10. A name inserted earlier would shift both. The
// length must match Caches::table and the bound in TableMaterial.
const char* const kTableNames[12] = {"S_IceEnvMap",     "S_IceEnvMapGrey",  "S_IceEnvMapColor", "S_VolLight",
                                     "S_VolLight2",     "S_VolLight3",      "S_VolLight4",      "S_LightSheetStars",
                                     "S_Teleport_stars", "S_TileLandscape", "S_Gesture0",       "S_Gesture1"};

// Holds the first four option bytes as one word, then the fifth, then the name. One file requested
// with two sets of options therefore gets two entries and two separate meshes.
struct MeshKey {
  uint32_t word;
  uint8_t fifth;
  std::string name;
  bool operator<(const MeshKey& o) const {
    return std::tie(word, fifth, name) < std::tie(o.word, o.fifth, o.name);
  }
};

struct Caches {
  std::map<std::string, TW3DTexture*> textures;
  std::map<MeshKey, TW3DMesh*> meshes;
  TW3DMaterial* table[12] = {};
  TW3DMaterial* lightSheetStars = nullptr;
  TW3DMaterial* spriteSheet = nullptr;
  TW3DMaterial* staticMaterial = nullptr;
  TW3DMaterial* spriteSheetSolid = nullptr;
  TW3DMaterial* playerSymbols = nullptr;
  TW3DMaterial* playerSymbols6 = nullptr;
};

Caches& C() {
  static Caches caches;
  return caches;
}

std::string TablePath(int32_t n) { return std::string(".\\data\\textures\\") + kTableNames[n] + ".raw"; }

// Flags are added to those Create has already set. The getters store the result and test it for
// null, so a failed creation is tried again at the next request.
TW3DMaterial* MakeMaterial(int32_t mode, const std::string& texture, uint8_t flags) {
  TW3DMaterial* m = TW3DMaterial::Create(mode, FindOrLoadTexture(texture));
  if (m != nullptr) m->flags |= flags;
  return m;
}

// A slot holds one material, so mode and flags count only in the call that creates it; a later
// call gets that material as it stands.
TW3DMaterial* TableMaterial(int32_t slot, int32_t mode, uint8_t flags) {
  if (slot < 0 || slot >= 12) return nullptr;
  // A reference to the slot itself, so the assignment below fills the cache.
  TW3DMaterial*& m = C().table[slot];
  if (m == nullptr) m = MakeMaterial(mode, TablePath(slot), flags);
  return m;
}

}  // namespace

TW3DTexture* GetTextureByName(const char* fileName) {
  return FindOrLoadTexture(fileName != nullptr ? fileName : "");
}

TW3DTexture* FindOrLoadTexture(const std::string& name) {
  if (name.empty()) return nullptr;
  // The lookup adds a null entry for a new name. Null here means "not loaded yet", unlike in the
  // mesh cache, where a null entry is a final answer.
  TW3DTexture*& t = C().textures[name];
  if (t == nullptr && TW3DTexture::IsOpen()) t = TW3DTexture::Create(name.c_str(), 65, -1, nullptr);
  return t;
}

TW3DMaterial* GetParticleMaterial(int32_t n) { return TableMaterial(n, 13, kMaterialNoOffset); }

// Sheets 0 to 8 are table slots 3 to 11: sheet 0 is S_VolLight and sheet 8 is S_Gesture1.
TW3DMaterial* GetSpriteSheetMaterial(int32_t n) {
  if (n < 0 || n > 8) return nullptr;
  return TableMaterial(n + 3, 13, kMaterialTwoSided | kMaterialWrap);
}

// Sixteen frames to a sheet: frame 20 gives 20 % 16 = 4 within the sheet and slot 20 / 16 + 10 =
// 11, S_Gesture1. A frame out of range leaves frameInSheet untouched.
TW3DMaterial* GetGestureFrameMaterial(int32_t frame, int32_t* frameInSheet) {
  if (frame < 0 || frame >= 32) return nullptr;
  if (frameInSheet != nullptr) *frameInSheet = frame % 16;
  return TableMaterial(frame / 16 + 10, 6, kMaterialTwoSided | kMaterialWrap);
}

// Table slot 7 names the same image, but this material is separate because its flags differ. The
// paths are spelled alike, so both share one texture entry.
TW3DMaterial* GetLightSheetStarsMaterial() {
  TW3DMaterial*& m = C().lightSheetStars;
  if (m == nullptr) m = MakeMaterial(13, ".\\data\\textures\\S_LightSheetStars.raw", kMaterialTwoSided | kMaterialWrap);
  return m;
}

TW3DMaterial* GetSpriteSheet3Material() {
  TW3DMaterial*& m = C().spriteSheet;
  if (m == nullptr) m = MakeMaterial(13, ".\\data\\textures\\S_SpriteSheet3.raw", kMaterialTwoSided | kMaterialWrap);
  return m;
}

TW3DMaterial* GetStaticMaterial() {
  TW3DMaterial*& m = C().staticMaterial;
  if (m == nullptr) m = MakeMaterial(18, ".\\data\\textures\\S_Static.raw", kMaterialWrap);
  return m;
}

// Differs from GetSpriteSheet3Material in leaving out the wrap flag; the two materials share one
// texture.
TW3DMaterial* GetSpriteSheet3SolidMaterial() {
  TW3DMaterial*& m = C().spriteSheetSolid;
  if (m == nullptr) m = MakeMaterial(13, ".\\data\\textures\\S_SpriteSheet3.raw", kMaterialTwoSided);
  return m;
}

TW3DMaterial* GetPlayerSymbolsMaterial() {
  TW3DMaterial*& m = C().playerSymbols;
  if (m == nullptr) m = MakeMaterial(13, "Data\\Textures\\PlayersSymbols.raw", 0);
  return m;
}

TW3DMaterial* GetPlayerSymbolsMaterialMode6() {
  TW3DMaterial*& m = C().playerSymbols6;
  if (m == nullptr) m = MakeMaterial(6, "Data\\Textures\\PlayersSymbols.raw", 0);
  return m;
}

TW3DMesh* LoadMeshFile(const char* fileName) {
  if (fileName == nullptr || fileName[0] == '\0' || !TW3DMesh::IsOpen()) return nullptr;
  void* image = nullptr;
  uint32_t size = 0;
  if (TWOSFile::LoadFileAlloc(fileName, &image, &size) != TW_OK || image == nullptr) return nullptr;
  // The buffer belongs to this function and is freed below whether or not a mesh came out of it.
  TW3DMesh* mesh = TW3DMesh::CreateFromImage(image, size, 0);
  std::free(image);
  return mesh;
}

// Applies the options whatever byte 3 says, while FindOrLoadMesh does so only when that byte is 1.
// The result is not entered in the cache, so the caller has to release it.
TW3DMesh* LoadMeshFileWithOptions(const char* fileName, const MeshOptions& options) {
  TW3DMesh* mesh = LoadMeshFile(fileName);
  ApplyMeshBlendOptions(mesh, options);
  return mesh;
}

TW3DMesh* GetMeshByName(const char* fileName, const MeshOptions& options) {
  return FindOrLoadMesh(fileName != nullptr ? fileName : "", options);
}

TW3DMesh* FindOrLoadMesh(const std::string& name, const MeshOptions& options) {
  uint32_t word = 0;
  std::memcpy(&word, options.bytes, 4);
  MeshKey key{word, options.bytes[4], name};
  auto& meshes = C().meshes;
  // Compares with end() rather than testing the mesh, since an entry holding null is a valid
  // answer.
  if (auto found = meshes.find(key); found != meshes.end()) return found->second;
  // Nothing can be read before the mesh module opens, so only an answer read
  // from disk is kept; a file found missing stays missing (its empty entry is
  // the answer) until the caches are cleared, so callers that ask every frame
  // do not open it every frame.
  if (!TW3DMesh::IsOpen()) return nullptr;
  TW3DMesh* mesh = LoadMeshFile(name.c_str());
  // Without this byte the materials stay as the file has them, though the other bytes still select
  // a separate entry.
  if (options.bytes[3] == 1) ApplyMeshBlendOptions(mesh, options);
  meshes.emplace(std::move(key), mesh);
  return mesh;
}

// Byte 3 is 0, so the materials are left as loaded and the remaining bytes merely select the cache
// entry.
TW3DMesh* GetMeshByNameDefault(const char* fileName) {
  MeshOptions o;
  o.bytes[0] = 0, o.bytes[1] = 0, o.bytes[2] = 1, o.bytes[3] = 0, o.bytes[4] = 1;
  return GetMeshByName(fileName, o);
}

// These meshes belong to the pack: they never enter the cache and Clear does not release them.
TW3DMesh* GetTableMesh(int32_t index) {
  if (!TW3DMesh::IsOpen() || TW3DMesh::PackCount() <= 0) return nullptr;
  if (index < 0 || index >= TW3DMesh::PackCount()) index = 0;
  return TW3DMesh::PackMesh(index);
}

// Byte 2 decides the two-sided flag both ways, so a material that came with the flag loses it when
// the byte is 0.
void ApplyMaterialBlendOptions(TW3DMaterial* material, const MeshOptions& options) {
  if (material == nullptr) return;
  material->blendMode = BlendModeWithOptions(material->blendMode, options);
  if (options.bytes[2] != 0) {
    material->flags |= kMaterialTwoSided;
  } else {
    material->flags &= static_cast<uint8_t>(~kMaterialTwoSided);
  }
}

// Changes the mesh in place, so everyone holding the same pointer sees the new blend. Null parts
// are skipped by the inner loop's condition.
void ApplyMeshBlendOptions(TW3DMesh* mesh, const MeshOptions& options) {
  if (mesh == nullptr) return;
  for (int32_t p = 0; p < mesh->partCount; ++p) {
    TW3DPart* part = mesh->parts[p];
    for (int32_t i = 0; part != nullptr && i < part->primitiveCount; ++i) {
      ApplyMaterialBlendOptions(&part->primitives[i]->material, options);
    }
  }
}

void ReplaceMaterialBlend(TW3DMesh* mesh, int32_t from, int32_t to) {
  if (mesh == nullptr) return;
  for (int32_t p = 0; p < mesh->partCount; ++p) {
    TW3DPart* part = mesh->parts[p];
    for (int32_t i = 0; part != nullptr && i < part->primitiveCount; ++i) {
      TW3DMaterial& m = part->primitives[i]->material;
      if (m.blendMode == from) m.blendMode = to;
    }
  }
}

namespace PSysCaches {

// Pointers handed out earlier are dead after this. Materials are freed before the textures they
// were made with, and their slots are set to null so that the next request builds them anew.
void Clear() {
  Caches& c = C();
  for (auto& [key, mesh] : c.meshes) {
    if (mesh != nullptr) TW3DMesh::Release(mesh);
  }
  c.meshes.clear();
  for (TW3DMaterial*& m : c.table) {
    TW3DMaterial::Free(m);
    m = nullptr;
  }
  for (TW3DMaterial** m : {&c.lightSheetStars, &c.spriteSheet, &c.staticMaterial, &c.spriteSheetSolid,
                           &c.playerSymbols, &c.playerSymbols6}) {
    TW3DMaterial::Free(*m);
    *m = nullptr;
  }
  if (TW3DTexture::IsOpen()) {
    for (auto& [name, t] : c.textures) TW3DTexture::Release(t);
  }
  c.textures.clear();
}

int32_t CachedMeshCount() {
  int32_t n = 0;
  for (const auto& [key, mesh] : C().meshes) n += mesh != nullptr ? 1 : 0;
  return n;
}

std::vector<std::string> MissingMeshNames() {
  std::vector<std::string> names;
  // The map sorts by option bytes before names, so equal names need not be neighbours; hence the
  // search through the whole list.
  for (const auto& [key, mesh] : C().meshes)
    if (mesh == nullptr && std::find(names.begin(), names.end(), key.name) == names.end()) names.push_back(key.name);
  return names;
}

}  // namespace PSysCaches

// ---------------------------------------------------------------------------
// Raw frame textures

bool RawFrameTexture::Load(const char* fileName, int32_t a, int32_t b, int32_t c, int32_t d) {
  // Freeing first means a failed load leaves no frames of an earlier file behind. A 12-pixel frame
  // with 3 bytes per pixel and 16 frames needs a file of 12 * 12 * 3 * 16 = 6912 bytes.
  Free();
  if (fileName == nullptr || a <= 0 || b <= 0 || c <= 0 || d <= 0) return false;
  uint32_t size = 0;
  if (TWOSFile::GetLoadSize(fileName, &size) != TW_OK) return false;
  // Every product in 64 bits: file values cannot wrap past the size check.
  const uint64_t expected = static_cast<uint64_t>(a) * static_cast<uint64_t>(a) * static_cast<uint64_t>(b) *
                            static_cast<uint64_t>(c);
  if (expected != size) return false;
  image.resize(size);
  uint32_t placed = 0;
  if (TWOSFile::LoadFile(fileName, image.data(), size, &placed) != TW_OK || placed != size) {
    image.clear();
    return false;
  }
  frameSize = a;
  bytesPerPixel = static_cast<uint8_t>(b);
  framesInFile = c;
  // Asking for more frames than the file holds gives just those it holds.
  framesInUse = static_cast<uint16_t>(d < c ? d : c);
  Extract();
  return true;
}

void RawFrameTexture::Free() {
  // Swapping with an empty vector gives the memory back, which clear() would not do. The tint and
  // the frame layout fields are kept.
  std::vector<uint8_t>().swap(frames);
  std::vector<uint8_t>().swap(image);
  framesInUse = 0;
}

// The image is a grid of t by t frames, t being the whole root of framesInFile. With 16 frames of
// 12 pixels at 3 bytes, t is 4 and frame 5 sits in row 1, column 1: its first byte is at (12 * 48
// + 12) * 3 = 1764 and goes to 5 * 432 = 2160.
void RawFrameTexture::Extract() {
  const int32_t a = frameSize, b = bytesPerPixel;
  int32_t t = static_cast<int32_t>(std::sqrt(static_cast<double>(framesInFile)));
  if (t < 1) t = 1;
  const std::size_t frameBytes = static_cast<std::size_t>(a) * a * b;
  frames.assign(frameBytes * framesInUse, 0);
  for (int32_t k = 0; k < framesInUse; ++k) {
    for (int32_t y = 0; y < a; ++y) {
      for (int32_t x = 0; x < a; ++x) {
        const int64_t src = ((static_cast<int64_t>(k / t) * a + y) * t * a + static_cast<int64_t>(k % t) * a + x) * b;
        const std::size_t dst = static_cast<std::size_t>(k) * frameBytes + (static_cast<std::size_t>(y) * a + x) * b;
        // A count that is not a square leaves the last grid row incomplete: ten frames give t = 3,
        // and the lower lines of frame 9 lie past the end of the image. Such pixels keep the zeros
        // from assign.
        if (src < 0 || static_cast<std::size_t>(src) + b > image.size()) continue;
        std::memcpy(&frames[dst], &image[static_cast<std::size_t>(src)], static_cast<std::size_t>(b));
      }
    }
  }
}

void RawFrameTexture::SetTint(uint32_t colour) {
  if (colour == tint) return;
  tint = colour;
  if (image.empty()) return;
  // Starts again from the untouched image, so successive tints do not multiply into each other.
  // This is why image is kept after loading.
  Extract();
  if (bytesPerPixel != 3) return;
  const uint32_t r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, bl = colour & 0xFF;
  for (std::size_t i = 0; i + 2 < frames.size(); i += 3) {
    // Dividing by 256 means a tint channel of 128 turns 200 into 100, and 255 turns 200 into 199.
    frames[i] = static_cast<uint8_t>(frames[i] * r / 256);
    frames[i + 1] = static_cast<uint8_t>(frames[i + 1] * g / 256);
    frames[i + 2] = static_cast<uint8_t>(frames[i + 2] * bl / 256);
  }
}

// Numbers wrap both ways: with 16 frames, 17 gives frame 1 and -1 gives frame 15. Load and Free
// invalidate the pointer, and SetTint rewrites the bytes behind it.
const uint8_t* RawFrameTexture::Frame(int32_t k) const {
  if (!HasFrames()) return nullptr;
  k %= framesInUse;
  if (k < 0) k += framesInUse;
  return frames.data() + static_cast<std::size_t>(k) * frameSize * frameSize * bytesPerPixel;
}

namespace {

// Asks for a fixed number of further elements when full instead of leaving growth to push_back.
// The item must not live in the list itself, as reserve may move the elements before it is copied.
template <typename T>
void AppendStepped(std::vector<T>& list, const T& item, std::size_t step) {
  if (list.size() == list.capacity()) list.reserve(list.capacity() + step);
  list.push_back(item);
}

}  // namespace

bool MeshBuilder::AddFace(const TW3DPrimitive& source, int32_t face) {
  if (face < 0 || face >= source.triangleCount || source.triangles == nullptr || source.vertices == nullptr) {
    return false;
  }
  const TW3DTriangle& t = source.triangles[face];
  // All three corners are checked before anything is appended, so a refused face leaves the lists
  // as they were.
  for (const uint16_t corner : t.v) {
    if (corner >= source.vertexCount) return false;
  }
  // Read before the corners are appended: after two faces it is 6, and the new triangle becomes 6,
  // 7, 8.
  const int32_t first = VertexCount();
  for (const uint16_t corner : t.v) {
    const TW3DVertex& v = source.vertices[corner];
    AppendStepped(positions, TW3DVector{v.x, v.y, v.z}, kVertexStep);
    const float* m = matrix.m;
    AppendStepped(normals,
                  TW3DVector{v.nx * m[0] + v.ny * m[3] + v.nz * m[6], v.nx * m[1] + v.ny * m[4] + v.nz * m[7],
                             v.nx * m[2] + v.ny * m[5] + v.nz * m[8]},
                  kVertexStep);
    // Two floats per vertex, hence twice the step; 48 vertices and 16 triangles then fill up
    // together.
    AppendStepped(uvs, v.u, 2 * kVertexStep);
    AppendStepped(uvs, v.v, 2 * kVertexStep);
  }
  for (int32_t k = 0; k < 3; ++k) AppendStepped(triangles, first + k, 3 * kTriangleStep);
  return true;
}

// ---------------------------------------------------------------------------
// Random points on drawn meshes

void RandomPointOnMesh(const TW3DMesh* mesh, TW3DVector* point, TW3DVector* normal) {
  // Triangles are picked by count, not by area, so small ones are as likely as large ones. A mesh
  // without triangles leaves both outputs untouched.
  if (mesh == nullptr) return;
  int32_t total = 0;
  for (int32_t p = 0; p < mesh->partCount; ++p) {
    const TW3DPart* part = mesh->parts[p];
    for (int32_t i = 0; part != nullptr && i < part->primitiveCount; ++i) total += part->primitives[i]->triangleCount;
  }
  if (total <= 0) return;
  int32_t pick = static_cast<int32_t>(GameQuickRand(static_cast<uint32_t>(total)));
  for (int32_t p = 0; p < mesh->partCount; ++p) {
    const TW3DPart* part = mesh->parts[p];
    for (int32_t i = 0; part != nullptr && i < part->primitiveCount; ++i) {
      const TW3DPrimitive* prim = part->primitives[i];
      // Counts the pick down through the primitives: with 10 and 5 triangles, pick 12 passes the
      // first and becomes triangle 2 of the second.
      if (pick >= prim->triangleCount) {
        pick -= prim->triangleCount;
        continue;
      }
      const TW3DTriangle& tri = prim->triangles[pick];
      const TW3DVertex* v = prim->vertices;
      float u = GameQuickFloatRand(1.0f), w = GameQuickFloatRand(1.0f);
      // Folds points from the far half of the parallelogram back into the triangle: 0.8 and 0.6
      // become 0.2 and 0.4.
      if (u + w > 1.0f) u = 1.0f - u, w = 1.0f - w;
      const TW3DVertex &A = v[tri.v[0]], &B = v[tri.v[1]], &Cv = v[tri.v[2]];
      point->Set(A.x + u * (B.x - A.x) + w * (Cv.x - A.x), A.y + u * (B.y - A.y) + w * (Cv.y - A.y),
                 A.z + u * (B.z - A.z) + w * (Cv.z - A.z));
      // Blended from the corner normals and not brought back to unit length.
      if (normal != nullptr) {
        normal->Set(A.nx + u * (B.nx - A.nx) + w * (Cv.nx - A.nx), A.ny + u * (B.ny - A.ny) + w * (Cv.ny - A.ny),
                    A.nz + u * (B.nz - A.nz) + w * (Cv.nz - A.nz));
      }
      return;
    }
  }
}

void RandomPointOnMeshTransformed(const TW3DMesh* mesh, const TW3DMatrix& m, TW3DVector* point, TW3DVector* normal) {
  // For a null or empty mesh the outputs keep what the caller put there and the steps below still
  // run on them, so both must be set beforehand.
  RandomPointOnMesh(mesh, point, normal);
  m.TransformPoint(*point);
  if (normal != nullptr) {
    const TW3DVector n = *normal;
    normal->Set(n.x * m.m[0] + n.y * m.m[3] + n.z * m.m[6], n.x * m.m[1] + n.y * m.m[4] + n.z * m.m[7],
                n.x * m.m[2] + n.y * m.m[5] + n.z * m.m[8]);
    const float len2 = normal->Dot(*normal);
    // Blending and the matrix can change the length, so it is restored here; a zero normal has no
    // direction and is left alone.
    if (len2 > 0.0f) {
      const float k = FastInvSqrt(len2);
      normal->Set(normal->x * k, normal->y * k, normal->z * k);
    }
  }
}
