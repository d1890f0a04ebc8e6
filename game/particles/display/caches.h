// The engine records particle effects are drawn with: the effect texture
// and mesh caches, the fixed particle materials, the mesh blend options
// applied to materials, raw multi-frame images (light maps), random points
// on a drawn mesh and the mesh builder of drawn fragments.
//
// Contract: main thread only. Caches fill on first use and keep their
// entries until PSysCaches::Clear at program end; a missing mesh file gives
// null and stays missing until then (a missing texture is tried again at the
// next request). Local-only: they shape what is
// drawn, never game state (the state reads the shapes of meshes from the
// files alone, game/particles/shapes.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/particles/caches.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DTexture;
struct TW3DMaterial;
struct TW3DMesh;
struct TW3DPrimitive;

TW3DTexture* GetTextureByName(const char* fileName);
TW3DTexture* FindOrLoadTexture(const std::string& name);
TW3DMaterial* GetParticleMaterial(int32_t n);
TW3DMaterial* GetSpriteSheetMaterial(int32_t n);
// Frames 0..31 over the two gesture sheets; null outside them.
TW3DMaterial* GetGestureFrameMaterial(int32_t frame, int32_t* frameInSheet);
TW3DMaterial* GetLightSheetStarsMaterial();
TW3DMaterial* GetSpriteSheet3Material();
TW3DMaterial* GetStaticMaterial();
TW3DMaterial* GetSpriteSheet3SolidMaterial();
TW3DMaterial* GetPlayerSymbolsMaterial();
TW3DMaterial* GetPlayerSymbolsMaterialMode6();

// A private mesh read from the file (null when missing or malformed).
TW3DMesh* LoadMeshFile(const char* fileName);
TW3DMesh* LoadMeshFileWithOptions(const char* fileName, const MeshOptions& options);
TW3DMesh* GetMeshByName(const char* fileName, const MeshOptions& options);
TW3DMesh* FindOrLoadMesh(const std::string& name, const MeshOptions& options);
TW3DMesh* GetMeshByNameDefault(const char* fileName);
// Entry of the game's mesh table (entry 0 out of range; null without a table).
TW3DMesh* GetTableMesh(int32_t index);
void ApplyMeshBlendOptions(TW3DMesh* mesh, const MeshOptions& options);
void ApplyMaterialBlendOptions(TW3DMaterial* material, const MeshOptions& options);
void ReplaceMaterialBlend(TW3DMesh* mesh, int32_t from, int32_t to);

namespace PSysCaches {
// Releases every cached mesh, texture and material (program end, tests).
void Clear();
int32_t CachedMeshCount();
// The names of the meshes asked for and not found since the caches were last
// cleared (each once, whatever its options): content the game lacks.
std::vector<std::string> MissingMeshNames();
}  // namespace PSysCaches

// A raw image holding a square grid of animation frames, and the frames
// taken out of it.
class RawFrameTexture {
 public:
  RawFrameTexture() = default;
  ~RawFrameTexture() { Free(); }
  RawFrameTexture(const RawFrameTexture&) = delete;
  RawFrameTexture& operator=(const RawFrameTexture&) = delete;

  // Refused (nothing kept) unless the file holds exactly a x a x b x c bytes.
  bool Load(const char* fileName, int32_t frameSize, int32_t bytesPerPixel, int32_t framesInFile,
            int32_t framesWanted);
  void Free();
  void SetTint(uint32_t colour);
  bool HasFrames() const { return framesInUse > 0 && !frames.empty(); }
  const uint8_t* Frame(int32_t k) const;

  uint8_t bytesPerPixel = 3;
  int32_t frameSize = 12;
  uint16_t framesInUse = 0;
  int32_t framesInFile = 1;
  uint32_t tint = 0xFFFFFFFFu;
  std::vector<uint8_t> frames;
  std::vector<uint8_t> image;

 private:
  void Extract();
};

// A random point on a drawn mesh's surface (and its normal), from the quick
// local generator: drawing only.
void RandomPointOnMesh(const TW3DMesh* mesh, TW3DVector* point, TW3DVector* normal);
void RandomPointOnMeshTransformed(const TW3DMesh* mesh, const TW3DMatrix& m, TW3DVector* point, TW3DVector* normal);

// A mesh under construction from faces of another (the explosion break-up's
// fragments): each added face brings three vertices of its own, positions and
// texture coordinates copied and normals turned by the builder's matrix
// (rotation only), and one triangle of their new numbers. Each list grows by
// its own step when full.
struct MeshBuilder {
  static constexpr std::size_t kVertexStep = 48;
  static constexpr std::size_t kTriangleStep = 16;
  TW3DMatrix matrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  std::vector<TW3DVector> positions;
  std::vector<TW3DVector> normals;
  std::vector<float> uvs;         // u, v per vertex
  std::vector<int32_t> triangles;  // three vertex numbers per triangle
  // False (nothing added) when the face or one of its corners is not in the
  // source primitive.
  bool AddFace(const TW3DPrimitive& source, int32_t face);
  int32_t VertexCount() const { return static_cast<int32_t>(positions.size()); }
  int32_t TriangleCount() const { return static_cast<int32_t>(triangles.size() / 3); }
};
