// Part-level routines of the mesh code: turning a stored part into its native
// record, and walks over a part's primitives (bounds, drawing, shadow
// passes, triangle access) gated by the part's detail threshold.
//
// Contract: game thread only. Every routine first records its part as the
// part being processed (Current), which per-primitive steps may read; the
// detail level is set by the object being drawn. Nothing here owns memory.
// Local-only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_image.h"

// The box being widened by the bounds walk.
struct TW3DBoundsAccumulator {
  bool any = false;
  TW3DVector min{0, 0, 0};
  TW3DVector max{0, 0, 0};
  void Add(const TW3DVector& p);
};

struct TW3DMeshPart {
  static TW3DPart*& Current();
  static int& DetailLevel();

  // Builds `part` from its stored layout: flags (all passes when neither
  // 0x800 nor a pass bit is stored), bones, the primitive table (`table`,
  // primitiveCount entries) and each primitive in `storage`, whose arrays
  // point into `image`. Textures are looked up unless noTextures is set.
  static void Relocate(std::uint8_t* image, TW3DPart* part, const t3d::PartLayout& stored, TW3DPrimitive** table,
                       TW3DPrimitive* storage, int noTextures);

  // Widens `box` by every vertex of the part; skinned parts' vertices are
  // placed by their skin run's matrix from `bones` (the part's first entry).
  static void ForEachBounds(TW3DPart* part, const TW3DMatrix* bones, TW3DBoundsAccumulator* box);
  static void AccumulatePrimitiveBounds(const TW3DPrimitive* primitive, const TW3DMatrix* bones, bool skinned,
                                        TW3DBoundsAccumulator* box);

  using PrimitiveDraw = void (*)(TW3DPrimitive* primitive);
  static void ForEachDraw(TW3DPart* part, PrimitiveDraw draw);

  // The shadow renderer's per-primitive transform writes into two output
  // arrays and returns how many elements it wrote; both advance by that
  // many elements of their stride. The total is returned.
  using ShadowTransform = int (*)(TW3DPrimitive* primitive, void* outA, void* outB, void* user);
  static int ForEachShadowTransform(TW3DPart* part, ShadowTransform step, void* outA, std::size_t strideA, void* outB,
                                    std::size_t strideB, void* user);
  // The per-primitive rasterisation reads two 32-bit values per vertex.
  using ShadowRaster = void (*)(TW3DPrimitive* primitive, const std::uint32_t* input, void* user);
  static void ForEachShadowRaster(TW3DPart* part, ShadowRaster step, const std::uint32_t* input, void* user);

  // 0 below the part's detail threshold, else its triangle count.
  static int CountItems(TW3DPart* part);
  // The three vertices of the part's triangle `index`, counted through its
  // primitives; nothing beyond the part or below its detail threshold.
  static void GetItem(TW3DPart* part, int index, TW3DVertex* a, TW3DVertex* b, TW3DVertex* c);
};
