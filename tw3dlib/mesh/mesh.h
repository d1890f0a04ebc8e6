// TW3DMesh: the engine's reference-counted mesh. A T3D image (mesh_image.h)
// is checked, copied whole into one engine block and kept as read; beside it
// the loader builds the native records the engine walks (mesh, parts,
// primitives, texture table, extension records, lightmap materials) whose
// array pointers lead into the copied image. Also the mesh pack
// "Data\AllMeshes.g3d" with its global mesh table, load-time bounds and
// welded vertex normals, blending between meshes and the skeleton
// operations on the engine's bone-matrix arrays.
//
// Contract: game thread only (the renderer's thread); nothing is locked. A
// mesh is owned by whoever holds a reference and freed by the last
// TW3DMesh::Release; the pack's meshes are held by the pack table until
// TW3DMesh::Close. A mesh owns the textures it made from embedded pictures;
// pack textures it only borrows. Local-only: meshes shape what is drawn; the
// bounds that the game reads come from the file alone, so they are the same
// on every machine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/twlog/tw_return.h"
#include "tw3dlib/anim/skeleton.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/texture.h"

// The stored records used in place (file layout, little-endian host).
struct TW3DVertex {
  float x, y, z;
  float u, v;
  float nx, ny, nz;
};
struct TW3DTriangle {
  std::uint16_t v[3];
};
struct TW3DSkinRun {
  std::uint16_t count;  // consecutive vertices
  std::uint16_t bone;   // within the part's bone-matrix entries
};
struct TW3DBlendPair {
  std::uint16_t from;  // the vertex that moves
  std::uint16_t to;    // the vertex it moves toward
  float weight;
};
static_assert(sizeof(TW3DVertex) == 32 && sizeof(TW3DTriangle) == 6 && sizeof(TW3DSkinRun) == 4 &&
              sizeof(TW3DBlendPair) == 8 && sizeof(TW3DBone) == 60);

// A primitive begins with its material: the drawers hand it to the blend
// appliers as one.
struct TW3DPrimitive {
  TW3DMaterial material;
  std::int32_t textureId;  // as stored (-1 none); kept by loads without textures
  std::int32_t vertexCount;
  TW3DVertex* vertices;  // null when the count is 0
  std::int32_t triangleCount;
  const TW3DTriangle* triangles;
  std::int32_t skinRunCount;
  const TW3DSkinRun* skinRuns;
  std::int32_t blendPairCount;
  const TW3DBlendPair* blendPairs;
  // Hardware vertex-buffer slots (block 0x400000); stay null while transform
  // and lighting is off.
  void* vertexBuffer;
  std::uint16_t* indexCopy;

  // Triangle count; the three vertices of triangle `index` (triangle 0 when
  // the index is beyond the count; nothing without triangles).
  static int GetTriangleCount(const TW3DPrimitive* primitive);
  static void GetTriangleVertices(const TW3DPrimitive* primitive, int index, TW3DVertex* a, TW3DVertex* b,
                                  TW3DVertex* c);
  // target vertex i = (1 - t) a_i + t b_i (position, texture pair, normal)
  // over the target's vertices; the sources must have at least as many.
  static void BlendVertices(TW3DPrimitive* target, const TW3DPrimitive* a, const TW3DPrimitive* b, float t);

  // The software mesh pipeline's drawers (tw3dlib/meshdraw/, contract in
  // tw3dlib/meshdraw/pipeline.h): each draws one primitive of the current
  // part with the draw state into the shared batch and submits it.
  static void Draw(TW3DPrimitive* primitive);
  static void DrawBlended(TW3DPrimitive* primitive);
  static void DrawUnclipped(TW3DPrimitive* primitive);
  static void ProjectVertices(TW3DPrimitive* primitive, void* vertices, std::int32_t* outcodes);
  static void ProjectVertices2(TW3DPrimitive* primitive, void* vertices, std::int32_t* outcodes);
  static void DrawLit(TW3DPrimitive* primitive);
  static void DrawLitUnclipped(TW3DPrimitive* primitive);
  static void DrawLitSoft(TW3DPrimitive* primitive);
  static std::uint32_t ModulateColour(std::uint32_t a, std::uint32_t b);
  static void DrawTexturePage(TW3DPrimitive* primitive);
  static void DrawLightmapped(TW3DPrimitive* primitive, const TW3DMaterial* lightmap, const float* coords,
                              std::uint8_t pick);
  static void DrawDetailMapped(TW3DPrimitive* primitive);
  static void DrawSlopeMapped(TW3DPrimitive* primitive);
  static void DrawLitDisplaced(TW3DPrimitive* primitive);
  // SSE forms of Draw, DrawLit, DrawLitUnclipped and DrawLitDisplaced
  // (tw3dlib/meshdraw/primitive_simd.cpp): the same batch and submission,
  // vertices four at a time. Library routines: no drawer hands over to them.
  static void DrawSIMD(TW3DPrimitive* primitive);
  static void DrawLitSIMD(TW3DPrimitive* primitive);
  static void DrawLitUnclippedSIMD(TW3DPrimitive* primitive);
  static void DrawLitDisplacedSIMD(TW3DPrimitive* primitive);
  static void DrawFadedSwirl(TW3DPrimitive* primitive);
  // The untransformed vertices to the device, which transforms and lights
  // them (its own buffer when the mesh has one, else the dynamic ring);
  // nothing when the ring refuses the count.
  static void DrawHardware(TW3DPrimitive* primitive);

  // Pick tests (tw3dlib/meshdraw/pick.cpp): the primitive set up as Draw
  // would, the draw state's pick point tested against its visible screen
  // triangles; 1 at the first hit, the pick depth (rhw) left in the draw
  // state. Lifted: each vertex raised by the vertex-offset array. Masked: a
  // hit counts only where the texture's mask is not zero.
  static int PickTest(TW3DPrimitive* primitive);
  static int PickTestLifted(TW3DPrimitive* primitive);
  static int PickTestMasked(TW3DPrimitive* primitive);

  // Drawers cut by a plane (tw3dlib/meshdraw/cut_plane.cpp). Reflected:
  // mirrored in y = 0, unlit, keeping the side of the camera clip plane at
  // or below it. LitClipped: lit, keeping the side at or above it.
  // Submerged: the part below the draw state's cut height, lit and
  // two-sided, then the inner layer and the band that closes the cut.
  static void DrawReflected(TW3DPrimitive* primitive);
  static void DrawLitClipped(TW3DPrimitive* primitive);
  static void DrawSubmerged(TW3DPrimitive* primitive);
  static void DrawSubmergedInner(TW3DPrimitive* primitive);

  // Environment-mapped drawers (tw3dlib/meshdraw/env_mapped.cpp): texture
  // coordinates from the normals against the camera, read from the draw
  // state's environment record (env_map.h). FacetReflection: one flat
  // reflection per triangle as a second pass (depth EQUAL); Skinned: the same
  // in white, skinned parts only. LitSoftEnvMap(Plain): the soft model with
  // the map on the second stage (skinned only). LitEnvMap: the standard
  // model with the map on the second stage; LitChrome: the map replaces the
  // texture; LitSphereMap: the reflected eye vector on a latitude-longitude
  // picture.
  static void DrawFacetReflection(TW3DPrimitive* primitive);
  static void DrawFacetReflectionSkinned(TW3DPrimitive* primitive);
  static void DrawLitSoftEnvMap(TW3DPrimitive* primitive);
  static void DrawLitSoftEnvMapPlain(TW3DPrimitive* primitive);
  static void DrawLitEnvMap(TW3DPrimitive* primitive);
  static void DrawLitChrome(TW3DPrimitive* primitive);
  static void DrawLitSphereMap(TW3DPrimitive* primitive);

  // Inflated (tw3dlib/meshdraw/inflated.cpp): as Draw, every vertex of a
  // rigid primitive pushed out by factor x its normal first; skinned
  // primitives are drawn unchanged.
  static void DrawInflated(TW3DPrimitive* primitive, float factor);
  // Glow shell (tw3dlib/meshdraw/glow_shell.cpp): fins standing out along
  // the normals, bright where the surface turns edge-on (glow_shell.h), in
  // the material the glow bound. Volume (volume.cpp): the mesh stretched
  // away from a camera-space point by `factor`, added onto the picture.
  static void DrawGlowShell(TW3DPrimitive* primitive);
  static void DrawVolume(TW3DPrimitive* primitive, const TW3DVector& point, float factor);
  // Shadow rasterisers (tw3dlib/meshdraw/shadow_raster.cpp, records in
  // shadow_raster.h). Silhouette: rigid primitives flattened from the
  // silhouette light into the span table. ProjectShadowPoints: flattened
  // points (two floats a vertex) and optionally the positions (three),
  // the projector's bounds widened; the vertex count. RasteriseShadow: the
  // flattened triangles (picture columns and rows) filled with `value`.
  // Footprint: the 32 x 32 grid through the target's rasteriser.
  // Projector passes (tw3dlib/meshdraw/projected.cpp): the surface drawn
  // again in white with the draw state's projector's coordinates, nothing
  // bound (the caller bound the picture); Lifted: rigid only, each vertex
  // raised by the vertex-offset stream.
  static void DrawProjected(TW3DPrimitive* primitive);
  static void DrawProjectedLifted(TW3DPrimitive* primitive);
  // The projector pass of the hardware path: the model vertices (skinned:
  // carried by their world-space bones) into the dynamic buffer with the
  // projector's perspective coordinates, every triangle not wholly off the
  // picture or behind the projector (the batch's index list), drawn by the
  // device. Nothing for a primitive the buffer refuses (over 2048 vertices).
  static void DrawProjectedHardware(TW3DPrimitive* primitive);
  static void RasteriseSilhouette(TW3DPrimitive* primitive);
  static int ProjectShadowPoints(TW3DPrimitive* primitive, float* points, struct TW3DRasterProjector* projector,
                                 float* positions);
  static void RasteriseShadow(TW3DPrimitive* primitive, std::uint8_t* picture, std::uint8_t value,
                              const float* points, const struct TW3DRasterProjector* projector);
  static void RasteriseFootprint(TW3DPrimitive* primitive, struct TW3DFootprintTarget* target,
                                 struct TW3DRasterProjector* record);
};

static_assert(offsetof(TW3DPrimitive, material) == 0, "a primitive is bound as its material");

struct TW3DPart {
  std::uint32_t flags;  // 0x1 skinned, bits 4-9 detail threshold, 0x1000, 0x2000, bits 29-31 passes
  std::int32_t primitiveCount;
  TW3DPrimitive** primitives;
  std::int32_t boneCount;
  const TW3DBone* bones;  // null when the count is 0
  TW3DSkeleton Skeleton() const { return {bones, boneCount}; }

  int DetailThreshold() const { return static_cast<int>(flags >> 4 & 0x3F); }
  bool IsSkinned() const { return (flags & 1u) != 0; }
};

// A record of the extension header: the list runs from the last record to
// the first through `previous`.
struct TW3DExtRecord {
  std::uint32_t width, height;
  std::uint16_t* grid;  // width x height values in the image
  TW3DExtRecord* previous;
  std::uint32_t entryCount;
  const std::uint8_t* entries;  // entryCount x 48 bytes in the image
};

// A part's lightmap record of block 0x40000: the lightmap material (drawn on
// the second stage) and the second material. Their textures are pack
// textures, borrowed.
struct TW3DLightmapRecord {
  TW3DMaterial lightmap;
  TW3DMaterial second;
};

struct TW3DMesh {
  std::uint32_t flags;
  std::int32_t refCount;
  std::int32_t partCount;
  TW3DPart** parts;
  TW3DVector boxCentre;
  TW3DVector boxHalfExtents;
  float radius;
  const std::uint8_t* auxiliary;  // null for none
  std::int32_t textureCount;
  TW3DTexture** textures;
  const TW3DVector* points;  // two points, or null
  std::uint8_t* region;      // the optional region, or null

  // Beside the header.
  std::uint8_t* image;  // the copied image (an engine block)
  std::uint32_t imageSize;
  std::int32_t ownsTextures;  // the table's textures were made from embedded pictures
  std::int32_t boneCount;     // bones of all parts: the size of a bone-matrix array for this mesh
  TW3DExtRecord* extLast;     // null without records
  std::int32_t extRecordCount;
  TW3DLightmapRecord* lightmaps;
  std::int32_t lightmapCount;
  const float* lightmapCoords;  // (u, v) per vertex of every primitive of every part
  std::uint8_t* roomParts;      // 224-byte records
  std::int32_t roomPartCount;
  TW3DMatrix* blendMatrices;  // block 0x100000
  std::int32_t blendMatrixCount;
  std::uint8_t* anchors;  // 56-byte entries of block 0x800000
  std::int32_t anchorCount;
  std::uint32_t blockOffset[8];  // image offsets of the optional blocks, 0 when absent

  // ---- Module (mesh.cpp) ----
  // 1; 0 with "TW3DMesh::Open: already open!\n".
  static int Open();
  // Releases the pack's meshes, reports meshes still loaded (result 0), else 1.
  static int Close();
  static bool IsOpen();
  static int LoadedCount();
  // A scratch buffer of at least `bytes` for the ground-stamp and shadow
  // passes, kept until Close; null when memory runs out.
  static void* ProjectionScratch(std::uint32_t bytes);

  // A new mesh (reference count 1) from `length` bytes holding an image; the
  // bytes are not kept. An image that is refused (wrong magic, or any count,
  // offset, size or mode that does not fit) is reported and the pack's first
  // mesh stands in, with one more reference, or null without a pack.
  static TW3DMesh* CreateFromImage(const void* image, std::uint32_t length, int noTextures);
  // The whole file (or its ".zzz" twin) through CreateFromImage; null with
  // "Can't create %s" when its size cannot be had or it cannot be read.
  static TW3DMesh* Load(const char* path, int noTextures);
  static void AddRef(TW3DMesh* mesh);
  // Drops one reference; the last one frees the mesh. The number of meshes
  // still loaded.
  static int Release(TW3DMesh* mesh);

  // ---- Pack (mesh_pack.cpp) ----
  // Opens "Data\AllMeshes.g3d", registers its textures and builds the table
  // from its "MESHES" segment.
  static void OpenPack();
  // Builds the table from a "MESHES" segment: 1, or 0 when a table exists
  // ("CreatePack: ERROR already create.\n") or the segment or any of its
  // meshes is refused (nothing is kept then).
  static int CreatePack(const void* segment, std::uint32_t length);
  static int PackCount();
  // Mesh `index` of the pack; a bad index gives mesh 0; null without a pack.
  static TW3DMesh* PackMesh(int index);
  // Appends one "MESHES" segment to a segmented file (made when absent).
  static TW_RETURN WritePackSegment(std::uint32_t size, const void* data, const char* fileName);
  // Creates the pack file with the textures' segments, then appends "MESHES".
  static TW_RETURN WritePack(const char* fileName, const TW3DPackSource* textures, std::uint32_t textureCount,
                             std::uint32_t size, const void* data);

  // ---- Load-time work (mesh_bounds.cpp, mesh_normals.cpp) ----
  // Box centre, half extents and radius over every vertex (skinned parts in
  // their rest pose); all 0 without vertices.
  static void ComputeBoundingBox(TW3DMesh* mesh);
  static void RefreshBounds(TW3DMesh* mesh) { ComputeBoundingBox(mesh); }
  static void GenerateNormals(TW3DMesh* mesh);
  static int GetMaxDetailThreshold(const TW3DMesh* mesh);

  // ---- Blending (mesh_blend.cpp) ----
  // Blends every texture's system image: 0 gives a, 255 gives b. Prints
  // "TW3DMesh::Blend Bad parameters.\n" and changes nothing when the texture
  // counts differ.
  static void Blend(TW3DMesh* dst, int factor, const TW3DMesh* a, const TW3DMesh* b);
  // Vertices (and blend matrices) = (1 - t) a + t b; textures too when the
  // low byte of withTextures is set. Meshes of different layouts are refused.
  static void Interpolate(TW3DMesh* dst, const TW3DMesh* a, const TW3DMesh* b, float t, int withTextures);
  static void BlendShape(TW3DMesh* dst, const TW3DMesh* a, const TW3DMesh* b, float t, int withTextures) {
    Interpolate(dst, a, b, t, withTextures);
  }

  // ---- Optional blocks (mesh_sections.cpp): null or 0 when absent ----
  static std::uint8_t* GetExtHeader(const TW3DMesh* mesh);
  static std::uint32_t GetExtHeaderSize(const TW3DMesh* mesh);
  static std::uint8_t* GetLightmapBlock(const TW3DMesh* mesh);
  static std::uint32_t GetLightmapBlockSize(const TW3DMesh* mesh);
  static std::uint8_t* GetRoomPartBlock(const TW3DMesh* mesh);
  static std::uint32_t GetRoomPartBlockSize(const TW3DMesh* mesh);
  static std::uint8_t* GetMatrixBlock(const TW3DMesh* mesh);
  static std::uint32_t GetMatrixBlockSize(const TW3DMesh* mesh);
  static std::uint8_t* GetShadowBlock(const TW3DMesh* mesh);
  static std::uint32_t GetShadowBlockSize(const TW3DMesh* mesh);
  static std::uint32_t GetVertexBufferBlockSize(const TW3DMesh* mesh);
  static std::uint8_t* GetAnchorBlock(const TW3DMesh* mesh);
  // The faces block: a part's size value (0 without the block or for a part
  // past its sizes) and the flags bytes of a primitive's triangles, one per
  // triangle (null without the block).
  static float GetPartSize(const TW3DMesh* mesh, int part);
  static const std::uint8_t* GetFaceFlags(const TW3DMesh* mesh, int part, int primitive);

  // ---- Skeleton (mesh_skeleton.cpp). Bone arrays hold mesh->boneCount
  // matrices, parts in order; "root" places the bones without parent. ----
  // Rest pose; the vertical extent of the bone positions, spanning 0.
  static float ComputeRestMatrices(TW3DMatrix* bones, const TW3DMesh* mesh, const TW3DMatrix& root);
  // Parent-relative -> composed; the part count.
  static int ComposeBoneMatrices(TW3DMatrix* bones, const TW3DMesh* mesh, const TW3DMatrix& root);
  // Composed -> parent-relative.
  static void DecomposeBoneMatrices(TW3DMatrix* bones, const TW3DMesh* mesh, const TW3DMatrix& root);
  // World matrix of bone `bone` of part 0 from parent-relative matrices.
  static TW3DMatrix* GetBoneWorldMatrix(TW3DMatrix* out, const TW3DMatrix* bones, const TW3DMesh* mesh,
                                        const TW3DMatrix& root, int bone);
  // Average translation of the leaf bones reached from `bone` of part 0 and
  // its later siblings ((0, 0, 0) when there is none).
  static void GetPartGroupCentre(const TW3DMatrix* bones, const TW3DMesh* mesh, TW3DVector* out, int bone);

  // ---- Drawing (tw3dlib/meshdraw/) ----
  // Swaps the second and third index of every triangle of the part.
  static void FlipWinding(TW3DPart* part);
  // Sets the current part and draws each primitive with the lit drawer.
  static void DrawPartLit(TW3DPart* part);
  // Part walks of the glow and light-volume passes: the glow shells of the
  // parts with pass bit 29 and no detail threshold (others skipped without
  // moving the bone cursor); the light volume of the parts the pass mask and
  // detail level admit, `point` given in the world (the cursor moves over
  // every part the pass mask admits).
  static void DrawGlowShells(TW3DMesh* mesh);
  // The projector walks: the projector becomes the draw state's and its
  // material is bound; DrawProjected passes the parts the pass mask admits
  // (the bone cursor moves over those only); DrawProjectedDetail those the
  // pass mask and detail level admit without flag 0x2000, lifted by the
  // vertex-offset stream, which moves past the parts left out.
  static void DrawProjected(TW3DMesh* mesh, const struct TW3DRasterProjector* projector);
  static void DrawProjectedDetail(TW3DMesh* mesh, const struct TW3DRasterProjector* projector);
  static void DrawVolumeLight(TW3DMesh* mesh, const TW3DVector& point, float factor);
  // The projector's second pass over the parts the pass mask admits (walked
  // as DrawProjected): through DrawProjectedHardware when the device
  // transforms and lights (and the renderer's switch allows it), else
  // through the software pass DrawProjected.
  static void DrawSpecialPass(TW3DMesh* mesh, const struct TW3DRasterProjector* projector);
  // Burns a placed mesh's footprint into an 8-bit ground map (256 x 256, or
  // 128 x 128 with low textures): every part without flag 0x2000 and without
  // a detail threshold, flattened from the projection's light by
  // ProjectShadowPoints, each point (a, b) moved to column (b - z origin) x
  // size x 0.025, row (a - x origin) x size x 0.0125 (the projection's grid
  // x and z from), its triangles filled with `value` (RasteriseShadow). The
  // bone cursor starts at `bones` and steps over every visited part.
  static void StampGround(TW3DMesh* mesh, std::uint8_t* map, const TW3DMatrix& placement,
                          struct TW3DRasterProjector* projection, std::uint8_t value,
                          const TW3DMatrix* bones = nullptr);
  // The lit and overlay (snow) walks: parts the pass mask and detail level
  // admit, the vertex-offset stream moving past the parts left out; with the
  // draw state's alternate colour set, parts flagged 0x1000 are drawn
  // whatever their pass and detail, in that colour.
  static void DrawLitParts(TW3DMesh* mesh);
  static void DrawOverlayParts(TW3DMesh* mesh);
  // The progressive mesh drawn with `vertexCount` positions (clamped to the
  // data's range) with the draw state's matrix, light and object colour;
  // DrawProgressiveForward is the objects' entry.
  static void DrawProgressive(TW3DMesh* mesh, const struct TW3DProgressiveMesh* data, std::int32_t vertexCount);
  // The room-scene walk (tw3dlib/meshdraw/room_scene.h): the index of the
  // picked part, or -1.
  static int DrawRoomScene(TW3DMesh* mesh, const struct TW3DRoomOverride* overrides, std::int32_t overrideCount,
                           std::int32_t lightmapMode, std::int32_t handedOn, std::uint8_t pick);
  static void DrawProgressiveForward(TW3DMesh* mesh, const struct TW3DProgressiveMesh* data,
                                     std::int32_t vertexCount);

  // The shadow-pass parts (flag bit 29) of the object's mesh placed by
  // `matrix`, with those of the record's source object, filled into the
  // record's mask and texture; the record's bounds reset first and then
  // widened (tw3dlib/shadow/mesh_shadow.cpp).
  static void RenderShadowTexture(const struct TW3DObject* object, const TW3DMatrix& matrix,
                                  struct TW3DShadowTexture* record);

  // ---- Triangles and textures (mesh_tools.cpp) ----
  // Every primitive that has a texture gets `texture`.
  static void SetAllTextures(TW3DMesh* mesh, TW3DTexture* texture);
  // Triangles of the parts in the draw state's pass mask whose detail
  // threshold the detail level reaches; the n-th of them counted the same
  // way (nothing copied when n is not below the count).
  static int CountTriangles(const TW3DMesh* mesh);
  static void GetTriangle(const TW3DMesh* mesh, int n, TW3DVertex* a, TW3DVertex* b, TW3DVertex* c);

  // ---- Ray test (mesh_ray.cpp) ----
  // The nearest hit of the ray from `from` along the unit `direction` with
  // the triangles of the nearest-detail parts (pass bit 1) of `mesh` placed
  // by `matrix` (vertices as stored: a skinned mesh in its rest layout):
  // true with the world distance along the ray and the unit face normal
  // turned towards the ray's start; false on a miss.
  static bool IntersectRay(const TW3DMesh* mesh, const TW3DMatrix& matrix, const TW3DVector& from,
                           const TW3DVector& direction, float* distance, TW3DVector* normal);
  // The same against the mesh as posed: each skinned vertex placed by its
  // run's bone among `bones` (the world-space matrices of every part's bones
  // in part order, as an animated object's pose leaves them), rigid parts by
  // `matrix`.
  static bool IntersectRayPosed(const TW3DMesh* mesh, const TW3DMatrix& matrix, const TW3DMatrix* bones,
                                std::int32_t boneCount, const TW3DVector& from, const TW3DVector& direction,
                                float* distance, TW3DVector* normal);

  // ---- Offline tools (mesh_tools.cpp; no caller in the game) ----
  // Skinned vertices (and normals, renormalised) moved into the rest pose;
  // each bone keeps its parent-relative rest matrix.
  static void BakeRestPose(TW3DMesh* mesh);
  static void RestPositions(TW3DMesh* mesh, const TW3DMatrix* composed);
  static void RestNormals(TW3DMesh* mesh, const TW3DMatrix* composed);
  // Positions and normals (three floats a vertex) and triangles (three
  // indices) of every primitive in mesh order; each primitive's indices are
  // offset by the vertices of the primitives before it. Arrays sized by the
  // caller from the mesh's vertex and triangle totals.
  static void ExportArrays(const TW3DMesh* mesh, float* positions, float* normals, std::int32_t* triangles);
  // u = distance from the origin / the largest such distance in the primitive.
  static void SetRadialU(TW3DMesh* mesh);
};
