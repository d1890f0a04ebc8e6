#include "game/particles/caches.h"

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "game/particles/psys_maths.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/texture.h"
#include "twfile/tw_os_file.h"

namespace {

constexpr uint8_t kMaterialTwoSided = 0x01;
constexpr uint8_t kMaterialWrap = 0x04;
constexpr uint8_t kMaterialNoOffset = 0x10;

const char* const kTableNames[12] = {"S_IceEnvMap",     "S_IceEnvMapGrey",  "S_IceEnvMapColor", "S_VolLight",
                                     "S_VolLight2",     "S_VolLight3",      "S_VolLight4",      "S_LightSheetStars",
                                     "S_Teleport_stars", "S_TileLandscape", "S_Gesture0",       "S_Gesture1"};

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

TW3DMaterial* MakeMaterial(int32_t mode, const std::string& texture, uint8_t flags) {
  TW3DMaterial* m = TW3DMaterial::Create(mode, FindOrLoadTexture(texture));
  if (m != nullptr) m->flags |= flags;
  return m;
}

TW3DMaterial* TableMaterial(int32_t slot, int32_t mode, uint8_t flags) {
  if (slot < 0 || slot >= 12) return nullptr;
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
  TW3DTexture*& t = C().textures[name];
  if (t == nullptr && TW3DTexture::IsOpen()) t = TW3DTexture::Create(name.c_str(), 65, -1, nullptr);
  return t;
}

TW3DMaterial* GetParticleMaterial(int32_t n) { return TableMaterial(n, 13, kMaterialNoOffset); }

TW3DMaterial* GetSpriteSheetMaterial(int32_t n) {
  if (n < 0 || n > 8) return nullptr;
  return TableMaterial(n + 3, 13, kMaterialTwoSided | kMaterialWrap);
}

TW3DMaterial* GetGestureFrameMaterial(int32_t frame, int32_t* frameInSheet) {
  if (frame < 0 || frame >= 32) return nullptr;
  if (frameInSheet != nullptr) *frameInSheet = frame % 16;
  return TableMaterial(frame / 16 + 10, 6, kMaterialTwoSided | kMaterialWrap);
}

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
  TW3DMesh* mesh = TW3DMesh::CreateFromImage(image, size, 0);
  std::free(image);
  return mesh;
}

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
  TW3DMesh*& mesh = C().meshes[MeshKey{word, options.bytes[4], name}];
  if (mesh == nullptr) {
    mesh = LoadMeshFile(name.c_str());
    if (options.bytes[3] == 1) ApplyMeshBlendOptions(mesh, options);
  }
  return mesh;
}

TW3DMesh* GetMeshByNameDefault(const char* fileName) {
  MeshOptions o;
  o.bytes[0] = 0, o.bytes[1] = 0, o.bytes[2] = 1, o.bytes[3] = 0, o.bytes[4] = 1;
  return GetMeshByName(fileName, o);
}

TW3DMesh* GetTableMesh(int32_t index) {
  if (!TW3DMesh::IsOpen() || TW3DMesh::PackCount() <= 0) return nullptr;
  if (index < 0 || index >= TW3DMesh::PackCount()) index = 0;
  return TW3DMesh::PackMesh(index);
}

int32_t BlendModeWithOptions(int32_t mode, const MeshOptions& o) {
  int32_t m = mode == 4 ? 6 : mode;
  if (o.bytes[4] == 0) m = 3;
  if (o.bytes[0] == 1) m = 13;
  if (o.bytes[1] == 1) {
    switch (m) {
      case 6: m = 5; break;
      case 13: m = 12; break;
      case 8: m = 3; break;
      case 16: m = 9; break;
      default: break;
    }
  } else {
    switch (m) {
      case 5: m = 6; break;
      case 12: m = 13; break;
      case 3: m = 8; break;
      case 9: m = 16; break;
      case 2: m = 8; break;
      default: break;
    }
  }
  return m;
}

void ApplyMaterialBlendOptions(TW3DMaterial* material, const MeshOptions& options) {
  if (material == nullptr) return;
  material->blendMode = BlendModeWithOptions(material->blendMode, options);
  if (options.bytes[2] != 0) {
    material->flags |= kMaterialTwoSided;
  } else {
    material->flags &= static_cast<uint8_t>(~kMaterialTwoSided);
  }
}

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

}  // namespace PSysCaches

// ---------------------------------------------------------------------------
// Raw frame textures

bool RawFrameTexture::Load(const char* fileName, int32_t a, int32_t b, int32_t c, int32_t d) {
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
  framesInUse = static_cast<uint16_t>(d < c ? d : c);
  Extract();
  return true;
}

void RawFrameTexture::Free() {
  std::vector<uint8_t>().swap(frames);
  std::vector<uint8_t>().swap(image);
  framesInUse = 0;
}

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
  Extract();
  if (bytesPerPixel != 3) return;
  const uint32_t r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, bl = colour & 0xFF;
  for (std::size_t i = 0; i + 2 < frames.size(); i += 3) {
    frames[i] = static_cast<uint8_t>(frames[i] * r / 256);
    frames[i + 1] = static_cast<uint8_t>(frames[i + 1] * g / 256);
    frames[i + 2] = static_cast<uint8_t>(frames[i + 2] * bl / 256);
  }
}

const uint8_t* RawFrameTexture::Frame(int32_t k) const {
  if (!HasFrames()) return nullptr;
  k %= framesInUse;
  if (k < 0) k += framesInUse;
  return frames.data() + static_cast<std::size_t>(k) * frameSize * frameSize * bytesPerPixel;
}

// ---------------------------------------------------------------------------
// Geometry

TW3DVector SetWorldPointFromMap(const MapCoords& p) {
  return TW3DVector{static_cast<float>(p.x) * 10.0f / 65536.0f, LandscapeHeightAt(p.x, p.z) + p.height,
                    static_cast<float>(p.z) * 10.0f / 65536.0f};
}

bool SphereContains(const Sphere& s, const TW3DVector& p, float margin) {
  const float dx = p.x - s.centre.x, dy = p.y - s.centre.y, dz = p.z - s.centre.z;
  const float r = s.radius + margin;
  return r * r > dx * dx + dy * dy + dz * dz;
}

bool SphereClipSegment(const Sphere& s, const TW3DVector& from, const TW3DVector& to, float margin, TW3DVector* out) {
  const TW3DVector d{to.x - from.x, to.y - from.y, to.z - from.z};
  const TW3DVector f{from.x - s.centre.x, from.y - s.centre.y, from.z - s.centre.z};
  const float r = s.radius + margin;
  const float a = d.Dot(d);
  if (a <= 0.0f) return false;
  const float b = 2.0f * f.Dot(d);
  const float c = f.Dot(f) - r * r;
  const float disc = b * b - 4.0f * a * c;
  if (disc < 0.0f) return false;
  const float root = std::sqrt(disc);
  float t = (-b - root) / (2.0f * a);
  if (t < 0.0f || t > 1.0f) t = (-b + root) / (2.0f * a);
  if (t < 0.0f || t > 1.0f) return false;
  out->Set(from.x + d.x * t, from.y + d.y * t, from.z + d.z * t);
  return true;
}

void SphereReflect(const Sphere& s, const TW3DVector& point, TW3DVector* v) {
  TW3DVector n{point.x - s.centre.x, point.y - s.centre.y, point.z - s.centre.z};
  if (n.Normalise() == 0.0f) return;
  const float k = 2.0f * v->Dot(n);
  v->Set(v->x - k * n.x, v->y - k * n.y, v->z - k * n.z);
}

TW3DMatrix QuaternionToMatrix(float w, float x, float y, float z) {
  const float n = w * w + x * x + y * y + z * z;
  const float s = n > 0.0f ? 2.0f / n : 0.0f;
  const float xs = x * s, ys = y * s, zs = z * s;
  const float wx = w * xs, wy = w * ys, wz = w * zs;
  const float xx = x * xs, xy = x * ys, xz = x * zs;
  const float yy = y * ys, yz = y * zs, zz = z * zs;
  return TW3DMatrix{{1.0f - (yy + zz), xy + wz, xz - wy, xy - wz, 1.0f - (xx + zz), yz + wx, xz + wy, yz - wx,
                     1.0f - (xx + yy), 0, 0, 0}};
}

TW3DMatrix AxisAngleToMatrix(float angle, TW3DVector axis) {
  axis.Normalise();
  float s, c;
  PSysSinCos(angle * 0.5f, &s, &c);
  return QuaternionToMatrix(c, axis.x * s, axis.y * s, axis.z * s);
}

void RotateMatrixAboutAxis(float angle, const TW3DVector& axis, TW3DMatrix* matrix) {
  matrix->PostMultiply(AxisAngleToMatrix(angle, axis));
}

namespace {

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
  for (const uint16_t corner : t.v) {
    if (corner >= source.vertexCount) return false;
  }
  const int32_t first = VertexCount();
  for (const uint16_t corner : t.v) {
    const TW3DVertex& v = source.vertices[corner];
    AppendStepped(positions, TW3DVector{v.x, v.y, v.z}, kVertexStep);
    const float* m = matrix.m;
    AppendStepped(normals,
                  TW3DVector{v.nx * m[0] + v.ny * m[3] + v.nz * m[6], v.nx * m[1] + v.ny * m[4] + v.nz * m[7],
                             v.nx * m[2] + v.ny * m[5] + v.nz * m[8]},
                  kVertexStep);
    AppendStepped(uvs, v.u, 2 * kVertexStep);
    AppendStepped(uvs, v.v, 2 * kVertexStep);
  }
  for (int32_t k = 0; k < 3; ++k) AppendStepped(triangles, first + k, 3 * kTriangleStep);
  return true;
}
