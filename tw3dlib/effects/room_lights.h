// Room lamps and glowing edges: the temple rooms' lamps from a light file
// that belongs to a room's mesh (a glow sprite each, and a shimmering cone
// for spot lamps), and fins along the edges of glowing mesh parts, pushed
// away from an eye point so the edges seem to shine. Drawn with the
// weather's atmosphere material (blend mode 13).
//
// Contract: game thread only. A lamp set owns its copy of the light file;
// a fin set owns its quads. The light file is outside input: records are
// read only where they lie wholly inside the file. Local-only: visuals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DMaterial;
struct TW3DMesh;

// One lamp as the light file gives it.
struct TW3DLampRecord {
  uint32_t type = 0;  // 1 spot lamp
  float colour[3] = {};
  TW3DVector position{0.0f, 0.0f, 0.0f};
  TW3DMatrix orientation{};
  float coneLength = 0.0f;
  uint8_t flags = 0;       // bit 0 draw the cone, bit 3 the orientation applies
  float coneAngle = 0.0f;  // degrees
  float glowSize = 0.0f;
};

// What one lamp draws: the glow twice, and (spot lamps) the cone's 16
// vertices forming 8 quads.
struct TW3DLampDraw {
  TW3DVector position{0.0f, 0.0f, 0.0f};
  float size = 0.0f;   // max(2 t, 0.0001)
  float size2 = 0.0f;  // max(2.4 t, 0.0001)
  uint32_t colour = 0;
  uint32_t colour2 = 0;
  bool oriented = false;
  TW3DMatrix orientation{};  // the lamp's orientation under the object (with `oriented`)
  bool cone = false;
  TW3DVector coneVertices[16] = {};
  uint32_t coneColours[16] = {};
  float coneUVs[32] = {};
};

struct TW3DSprite3D;

struct TW3DRoomLights {
  std::vector<TW3DLampRecord> lamps;
  float time = 0.0f;  // the cones' animation clock (seconds)
  // The glow every lamp is drawn with (additive, atmosphere material of
  // blend mode 13); made by Create, freed by Destroy.
  TW3DSprite3D* glow = nullptr;

  static TW3DRoomLights* Create();
  static void Destroy(TW3DRoomLights* set);
  // Frees the old lamps and reads the file: a sequence of records, then the
  // record count as the last four bytes. False (no lamps) when the file is
  // missing, shorter than its count, or a record's length leaves the file.
  static bool LoadFile(TW3DRoomLights* set, const char* fileName);
  static bool LoadBytes(TW3DRoomLights* set, const uint8_t* data, size_t size);
  // The drawing of one lamp under the object's matrix and scale.
  static TW3DLampDraw Plan(const TW3DRoomLights* set, const TW3DLampRecord& lamp, const TW3DMatrix& object, float scale,
                           bool cones);
  // Every lamp drawn; the cones' clock moves by the frame time.
  static void Draw(TW3DRoomLights* set, const TW3DMatrix& object, float scale, bool cones, int32_t frameMs);
  // One glow of the set's sprite at a world point, facing the camera, in
  // the colour (ARGB) and size given (at least 0.0001); false without a
  // sprite.
  static bool DrawSpot(TW3DRoomLights* set, const TW3DVector& position, float size, uint32_t colour);
};

// The shimmering texture coordinates of a cone or beam spoke at phase p:
// the near end (0.625 + 0.1 sin(p), 0.375 + 0.1 sin(52 - 1.01 p)) and the far
// end (0.625 + 0.1 sin(23 - p), 0.375 + 0.1 sin(0.99 p + 63)).
void TW3DShimmerUVs(float p, float nearUV[2], float farUV[2]);

// A band of light between two points (a window's beam into a room): eight
// quads around the line, `fromWidth` wide at `from` and `toWidth` at `to`,
// in one colour, shimmering like the lamps' cones at the phase time x 0.1.
struct TW3DRoomBeam {
  TW3DVector points[32];
  std::uint32_t colours[32];
  float uvs[64];

  static TW3DRoomBeam Plan(const TW3DVector& from, const TW3DVector& to, float fromWidth, float toWidth, float time,
                           std::uint32_t colour);
  // Nothing for two points closer than 0.001.
  static void Draw(const TW3DVector& from, const TW3DVector& to, float fromWidth, float toWidth, float time,
                   std::uint32_t colour);
};

// Fins along the unique edges of a glowing part.
struct TW3DEdgeFins {
  std::vector<TW3DVector> nearCorners;  // two per edge
  std::vector<TW3DVector> farCorners;
  std::vector<float> uvs;  // two per near corner
  TW3DVector eye{0.0f, 0.0f, 0.0f};
  float length = 0.0f;

  // The unique edges of the triangles (vertex pairs a < b), found with a
  // 16384-entry table indexed by (a xor ((b - a) << 9 | (b - a) / 32)) & 0x3FFF;
  // the first edge of a bucket wins (a rare collision drops an edge).
  static std::vector<std::pair<int32_t, int32_t>> UniqueEdges(const std::vector<int32_t>& triangles);
  // Builds the near corners from the part's vertices under the matrix.
  static void Build(TW3DEdgeFins* fins, const std::vector<TW3DVector>& vertices, const std::vector<float>& uvs,
                    const std::vector<int32_t>& triangles, const TW3DMatrix& object, float length,
                    const TW3DVector& eye);
  // Recomputes the far corners (length 0 or a null eye keep the old ones).
  static void SetEye(TW3DEdgeFins* fins, float length, const TW3DVector* eye);
  // Quads in batches of 64: near corners grey 0x40, far corners clear.
  static void Draw(const TW3DEdgeFins* fins, const TW3DMaterial* material);
};

// The fins of a room mesh: one TW3DEdgeFins for every primitive of every
// glowing part (part flag 0x80000) that has glowing faces (face flag bit 0
// in the mesh's faces block; a mesh without the block has none), built from
// those faces' edges and drawn with a material of blend mode 13 over the
// part's first texture. The fins stand out by width x the part's size value
// x 0.55.
struct TW3DEdgeFinSet {
  static constexpr std::uint32_t kGlowingPart = 0x80000;
  std::vector<TW3DEdgeFins> fins;
  std::vector<TW3DMaterial*> materials;  // owned, one per fins

  static void Build(TW3DEdgeFinSet* set, const TW3DMesh* mesh, const TW3DMatrix& object, float width,
                    const TW3DVector& eye);
  // Every fin's far corners from a new eye point.
  static void SetEye(TW3DEdgeFinSet* set, const TW3DVector& eye);
  static void Draw(const TW3DEdgeFinSet* set);
  static void Free(TW3DEdgeFinSet* set);
};
