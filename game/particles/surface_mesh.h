// Surfaces of revolution: a profile curve (radius and height over 0..1)
// turned about the vertical axis into a grid of rings, the grid's twist and
// texture slide from kept base copies, and its draping over the land, cut
// first along every cell edge and diagonal under it so that no triangle
// spans one.
//
// Contract: pure geometry over the particle system's deterministic maths,
// any thread but for the plane cutter's shared scratch array (main thread).
// The mesh belongs to whoever holds it; a surface rule shares it with the
// render particle that shows it.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct SurfaceMesh {
  std::vector<TW3DVector> positions;
  std::vector<float> uvs;  // two a vertex
  std::vector<uint32_t> colours;
  std::vector<uint32_t> speculars;
  std::vector<TW3DVector> normals;  // one a vertex, or none
  std::vector<int32_t> triangles;   // three a triangle

  int32_t VertexCount() const { return static_cast<int32_t>(positions.size()); }
  int32_t TriangleCount() const { return static_cast<int32_t>(triangles.size() / 3); }
};

// The profile curves by number: 0 a disc, 1 a funnel, 2 a spout, 3 a
// parabolic funnel; any other number the disc.
void SurfaceProfile(int32_t function, float t, float* radius, float* height);

struct SurfaceShading {
  bool fadeAlphas = false;
  float fadeIn = 0.4f;
  float fadeOut = 0.4f;
  bool tintSpecular = false;  // the tint darkening the first rings' specular
  uint32_t tint = 0xFFFFFFFFu;
};

// numU vertices round each of numV rings (the last vertex of a ring repeats
// the first with u = 1), 2 (numU - 1)(numV - 1) triangles. False, and the
// mesh emptied, when either count is below 2 (the grid has no spacing).
bool BuildSurface(SurfaceMesh* mesh, int32_t function, int32_t numU, int32_t numV, const SurfaceShading& shading);
// Each vertex's normal: the normalised sum of its triangles' face normals.
void ComputeSurfaceNormals(SurfaceMesh* mesh);

// Ring i turned about the vertical by s x maxChange x i / (numV - 1) from
// its base positions.
void TwistSurface(SurfaceMesh* mesh, const std::vector<TW3DVector>& base, int32_t numU, int32_t numV, float s,
                  float maxChange);
// Ring i's u = base u + s x maxChange x (1 - i / (numV - 1))^2; v kept.
void SlideSurface(SurfaceMesh* mesh, const std::vector<float>& baseUVs, int32_t numU, int32_t numV, float s,
                  float maxChange);

// Splits every triangle that the plane n.p + d = 0 crosses into three, the
// winding kept; the new vertices interpolate everything the mesh holds.
void CutSurfaceByPlane(SurfaceMesh* mesh, const TW3DVector& normal, float offset);

// Lays the surface, placed by `world`, over the land: cut along the cells'
// edges (every 10 units in x and z) and diagonals under its box, each vertex
// raised by the ground under it less the ground under the placement's
// origin, then taken back into the surface's own space. `ground` answers the
// land's height at a world x and z.
void DrapeSurface(SurfaceMesh* mesh, const TW3DMatrix& world, float (*ground)(float x, float z));

// The plane cutter's scratch array (its size, for checks).
std::size_t SurfaceCutScratchSize();
