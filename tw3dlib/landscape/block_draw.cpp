// Drawing one classified landscape block: its corners transformed, fogged
// and projected into the shared batch once, its triangle list built with the
// back faces, holes and the stitching to coarser neighbours, then drawn once
// per texture pass (own texture or atlas tile, atlas fade, small bump, the
// two overlays).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/simd/simd_setup.h"

namespace TW3DLandscape {
namespace {

using Vertex = platform::d3d::TLVertex;
constexpr float kTile = 0.2421875f;  // 31/128: a block's share of an atlas page
constexpr float kTileEdge = 1.0f / 255.0f;

// The border table: stitch, skip first row, last row, first column, last column.
struct BorderTable {
  std::int32_t entry[16][5] = {};
  BorderTable() {
    const int sets[8][2] = {{1, 0}, {8, 0}, {2, 0}, {4, 0}, {1, 2}, {1, 4}, {8, 2}, {8, 4}};
    for (const auto& set : sets) {
      const int flags = set[0] | set[1];
      std::int32_t* e = entry[flags];
      e[0] = 1;
      for (int bit : {set[0], set[1]}) {
        if (bit == 1) e[1] = 1;
        if (bit == 8) e[2] = 1;
        if (bit == 2) e[3] = 1;
        if (bit == 4) e[4] = 1;
      }
    }
  }
};

const BorderTable& Borders() {
  static const BorderTable table;
  return table;
}

// The stitching lists, by level (0: 17-wide grid, 1: 9-wide) and flag value.
// For an edge whose neighbour is coarser each pair of border cells becomes
// (e2k, e2k+2, i2k+1), (e2k, i2k+1, i2k), (e2k+2, i2k+2, i2k+1), which never
// uses the middle edge vertex; where two stitched edges meet, the triangle
// (e0, i1, i0) at the shared corner is left out of both strips. Every
// triangle is wound like the grid's own triangles.
struct StitchTables {
  std::uint16_t list[2][16][48 * 3] = {};
  int count[2][16] = {};

  StitchTables() {
    for (int level = 0; level < 2; ++level) {
      const int n = level == 0 ? 17 : 9;
      for (int flags = 0; flags < 16; ++flags) {
        if (Borders().entry[flags][0] == 0) continue;
        for (int bit : {1, 2, 4, 8}) {
          if ((flags & bit) == 0) continue;
          AddEdge(level, flags, bit, n);
        }
      }
    }
  }

  // Edge vertex k and inward vertex k of the edge named by `bit`, as
  // (row, column); `corner0` / `cornerN` tell whether the strip's first /
  // last end meets another stitched edge.
  void AddEdge(int level, int flags, int bit, int n) {
    const int last = n - 1;
    auto edge = [&](int k, int* r, int* c) {
      switch (bit) {
        case 1: *r = 0, *c = k; break;
        case 8: *r = last, *c = k; break;
        case 2: *r = k, *c = 0; break;
        default: *r = k, *c = last; break;
      }
    };
    auto inward = [&](int k, int* r, int* c) {
      switch (bit) {
        case 1: *r = 1, *c = k; break;
        case 8: *r = last - 1, *c = k; break;
        case 2: *r = k, *c = 1; break;
        default: *r = k, *c = last - 1; break;
      }
    };
    // The sides whose edges meet this one at its first (k = 0) and last end.
    const bool alongRows = bit == 1 || bit == 8;
    const int firstSide = alongRows ? 2 : 1, lastSide = alongRows ? 4 : 8;
    const bool firstShared = (flags & firstSide) != 0, lastShared = (flags & lastSide) != 0;
    for (int k = 0; k + 2 <= last; k += 2) {
      int er[3], ec[3], ir[3], ic[3];
      for (int j = 0; j < 3; ++j) {
        edge(k + j, &er[j], &ec[j]);
        inward(k + j, &ir[j], &ic[j]);
      }
      Add(level, flags, n, er[0], ec[0], er[2], ec[2], ir[1], ic[1]);
      // (e2k, i2k+1, i2k): left out where the strip meets another stitched edge.
      if (!(k == 0 && firstShared)) Add(level, flags, n, er[0], ec[0], ir[1], ic[1], ir[0], ic[0]);
      // At the far end its mirror (e2k+2, i2k+2, i2k+1) is the one the other strip covers.
      if (!(k + 2 == last && lastShared)) Add(level, flags, n, er[2], ec[2], ir[2], ic[2], ir[1], ic[1]);
    }
  }

  void Add(int level, int flags, int n, int r0, int c0, int r1, int c1, int r2, int c2) {
    // Grid triangles (a, b, d) have a negative cross product in (row, column).
    const int cross = (r1 - r0) * (c2 - c0) - (c1 - c0) * (r2 - r0);
    int& k = count[level][flags];
    std::uint16_t* t = &list[level][flags][k * 3];
    t[0] = static_cast<std::uint16_t>(r0 * n + c0);
    if (cross < 0) {
      t[1] = static_cast<std::uint16_t>(r1 * n + c1);
      t[2] = static_cast<std::uint16_t>(r2 * n + c2);
    } else {
      t[1] = static_cast<std::uint16_t>(r2 * n + c2);
      t[2] = static_cast<std::uint16_t>(r1 * n + c1);
    }
    ++k;
  }
};

const StitchTables& Stitches() {
  static const StitchTables tables;
  return tables;
}

int gMirror = 0;
std::int64_t gTriangles = 0;

void SelectMaterial(TW3DMaterial* material) {
  if (TW3DRender::MaterialSwitch() == 0) return;
  TW3DMaterial::Apply(material, 0);
}

int Draw() {
  TW3DBatch& batch = TW3DBatch::Get();
  if (batch.indexCount == 0) return 0;
  gTriangles += batch.indexCount / 3;
  return TW3DBatch::Draw();
}

void Append(TW3DBatch& batch, std::uint32_t a, std::uint32_t b, std::uint32_t c, bool clipped) {
  const Vertex* v = batch.Vertices();
  if (clipped) {
    const std::int32_t ca = batch.codes[a], cb = batch.codes[b], cc = batch.codes[c];
    if ((ca & cb & cc) != 0) return;
    // Only the view's bits clip; a projected shadow's own bits (above them)
    // only drop the triangles they all share.
    if (((ca | cb | cc) & TW3DBatch::kViewBits) != 0) {
      TW3DBatch::ClipTriangle(a, b, c, TW3DBatch::kNear);
      return;
    }
  }
  const Vertex& p = v[a];
  const Vertex& q = v[b];
  const Vertex& r = v[c];
  if ((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y) > 0.0f) TW3DBatch::AppendTriangle(a, b, c);
}

void Build(TW3DLandscapeBlock* block, int level, bool clipped) {
  TW3DBatch& batch = TW3DBatch::Get();
  batch.twoSided = 0;
  const int n = 16 / (1 << level) + 1;
  const std::int32_t* border = Borders().entry[level == 2 ? 0 : block->coarserNeighbours & 15];
  const int step = 1 << level;
  const int last = n - 1;
  for (int r = border[1]; r < last - border[2]; ++r)
    for (int c = border[3]; c < last - border[4]; ++c) {
      std::uint32_t a = static_cast<std::uint32_t>(r * n + c), b = a + 1, cc = a + static_cast<std::uint32_t>(n),
                    d = cc + 1;
      if (gMirror != 0) std::swap(b, cc);
      const TW3DLandscapeCorner* corner = block->Corner(r * step, c * step);
      if (block->transitionKind == 0 && (corner->flags & TW3DCornerFlags::kAllZero) != 0) continue;
      if ((corner->flags & TW3DCornerFlags::kSplit) == 0) {
        Append(batch, a, b, d, clipped);
        Append(batch, a, d, cc, clipped);
      } else {
        Append(batch, b, d, cc, clipped);
        Append(batch, b, cc, a, clipped);
      }
    }
  if (border[0] == 0 || level == 2) return;
  int count = 0;
  const std::uint16_t* list = StitchList(level, block->coarserNeighbours, &count);
  for (int i = 0; i < count; ++i) {
    std::uint32_t a = list[i * 3], b = list[i * 3 + 1], c = list[i * 3 + 2];
    if (gMirror != 0) std::swap(b, c);
    Append(batch, a, b, c, clipped);
  }
}

std::uint32_t AddSaturate(std::uint32_t a, std::uint32_t b) {
  std::uint32_t out = a & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t s = ((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu);
    out |= (s > 255 ? 255u : s) << shift;
  }
  return out;
}

std::uint32_t CornerColour(const TW3DLandscapeCorner& c) {
  return 0xFF000000u | static_cast<std::uint32_t>(c.red) << 16 | static_cast<std::uint32_t>(c.green) << 8 | c.blue;
}

void RemapToTile(const TW3DLandscapeBlock* block, int count) {
  Vertex* v = TW3DBatch::Get().Vertices();
  for (int i = 0; i < count; ++i) {
    v[i].u = v[i].u * kTile + block->atlasU + kTileEdge;
    v[i].v = v[i].v * kTile + block->atlasV + kTileEdge;
  }
}

// The block record the block stands for (the drawn one may be a scratch copy).
TW3DLandscapeBlock* Original(const TW3DLandscapeBlock* block) {
  TW3DLandscapeBlock* b = GetBlock(block->number);
  return b != nullptr ? b : const_cast<TW3DLandscapeBlock*>(block);
}

void SetDepthFunc(int func) { SetRenderStateCached(platform::d3d::RS_ZFUNC, func); }

}  // namespace

int& MirrorFlag() { return gMirror; }
std::int64_t& TrianglesSubmitted() { return gTriangles; }
const std::int32_t* BorderEntry(int flags) { return Borders().entry[flags & 15]; }

const std::uint16_t* StitchList(int level, int flags, int* triangleCount) {
  *triangleCount = 0;
  if (level < 0 || level > 1 || Borders().entry[flags & 15][0] == 0) return nullptr;
  *triangleCount = Stitches().count[level][flags & 15];
  return Stitches().list[level][flags & 15];
}

void BuildTriangles(TW3DLandscapeBlock* block, int level) {
  if (TW3DUseSIMD != 0) return BuildTrianglesSIMD(block, level);
  BuildTrianglesPlain(block, level);
}
void BuildClippedTriangles(TW3DLandscapeBlock* block, int level) {
  if (TW3DUseSIMD != 0) return BuildClippedTrianglesSIMD(block, level);
  BuildClippedTrianglesPlain(block, level);
}
void BuildTrianglesPlain(TW3DLandscapeBlock* block, int level) { Build(block, level, false); }
void BuildClippedTrianglesPlain(TW3DLandscapeBlock* block, int level) { Build(block, level, true); }

namespace {

// The grid builder and the two emitters one form of the block draw uses.
struct BlockPath {
  void (*grid)(const TW3DLandscapeBlock*);
  void (*triangles)(TW3DLandscapeBlock*, int);
  void (*clippedTriangles)(TW3DLandscapeBlock*, int);
};
constexpr BlockPath kPlainPath{BuildBlockGridPlain, BuildTrianglesPlain, BuildClippedTrianglesPlain};
constexpr BlockPath kSimdPath{BuildBlockGridSIMD, BuildTrianglesSIMD, BuildClippedTrianglesSIMD};

void Emit(const BlockPath& path, TW3DLandscapeBlock* block) {
  if (block->clipFlag != 0)
    path.clippedTriangles(block, block->level);
  else
    path.triangles(block, block->level);
}

// What a block's grid and triangle list are made from besides its corners
// and the light ramp: the block's own settings, the camera's projection and
// clipping values, the fog, the height scale, the mirroring and the form of
// the code. Past the leading pointer every field is four bytes, so there is
// no padding and one compare of the bytes tells two apart.
struct BlockInputs {
  const void* grid;
  std::int32_t simd, vectorFlag, level, textureMode, clipFlag, fogMode, detailFlag, transitionKind, coarserNeighbours;
  float worldX, worldZ, atlasU, atlasV;
  float cameraMatrix[12];
  float nearDistance, halfWidth, halfHeight, invHalfWidth, invHalfHeight, maxX, maxY;
  TW3DFogValues fog;
  float heightScale;
  std::int32_t mirror;
};
static_assert(std::is_trivially_copyable_v<BlockInputs>);
static_assert(sizeof(BlockInputs) == sizeof(void*) + 4 * 34 + sizeof(TW3DFogValues),
              "the inputs compare byte by byte: no padding");

BlockInputs InputsOf(const TW3DLandscapeBlock* block, const BlockPath& path) {
  BlockInputs in{};
  in.grid = reinterpret_cast<const void*>(path.grid);
  in.simd = TW3DUseSIMD;
  in.vectorFlag = TW3DBatch::Get().vectorFlag;
  in.level = block->level;
  in.textureMode = block->textureMode;
  in.clipFlag = block->clipFlag;
  in.fogMode = block->fogMode;
  in.detailFlag = block->detailFlag;
  in.transitionKind = block->transitionKind;
  in.coarserNeighbours = block->coarserNeighbours;
  in.worldX = block->worldX;
  in.worldZ = block->worldZ;
  in.atlasU = block->atlasU;
  in.atlasV = block->atlasV;
  const TW3DCamera& camera = TW3DCamera::Get();
  std::memcpy(in.cameraMatrix, camera.cameraMatrix.m, sizeof in.cameraMatrix);
  in.nearDistance = camera.nearDistance;
  in.halfWidth = camera.halfWidth;
  in.halfHeight = camera.halfHeight;
  in.invHalfWidth = camera.invHalfWidth;
  in.invHalfHeight = camera.invHalfHeight;
  in.maxX = camera.maxX;
  in.maxY = camera.maxY;
  in.fog = TW3DFog();
  in.heightScale = HeightScale();
  in.mirror = gMirror;
  return in;
}

// The last grid and triangle list each block number's draw built, and what
// they were built from. A still camera over unchanged ground builds the same
// lists every frame: the draw then copies them back into the batch instead.
// Any difference in the inputs (a corner's light stamped or cleared, a
// height morphed, the camera moved, the fog or the light ramp changed, a
// scratch copy drawn under its block's number) builds them afresh. The
// reflection pass (mirrored, its own heights and light) keeps its own lists
// beside the main pass's, so the two passes of a frame do not replace each
// other's.
struct BuiltBlock {
  BlockInputs inputs;
  TW3DLandscapeCorner corners[TW3DLandscapeBlock::kCorners * TW3DLandscapeBlock::kCorners];
  std::uint32_t rampVersion;
  std::vector<Vertex> vertices;
  std::vector<std::int32_t> codes;
  std::vector<std::uint16_t> indices;
  std::int32_t overflowed;
};
static_assert(sizeof(TW3DLandscapeBlock::corners) == sizeof(BuiltBlock::corners));

std::unique_ptr<BuiltBlock> gBuilt[kMaxBlocks][2];

// The last two light ramps the draws met, each under a number no other
// ramp had: a frame's blocks compare the ramp with these two (the main
// pass's and the reflection's halved one) instead of each with a copy of
// its own, and keep the number.
struct SeenRamp {
  std::uint32_t values[256];
  std::uint32_t version = 0;
};
SeenRamp gSeenRamps[2];
std::uint32_t gLastRampVersion = 0;
int gLastRampSeen = 0;

std::uint32_t RampVersion(const std::uint32_t* ramp) {
  for (int i = 0; i < 2; ++i) {
    if (gSeenRamps[i].version != 0 && std::memcmp(gSeenRamps[i].values, ramp, sizeof gSeenRamps[i].values) == 0) {
      gLastRampSeen = i;
      return gSeenRamps[i].version;
    }
  }
  gLastRampSeen ^= 1;
  SeenRamp& seen = gSeenRamps[gLastRampSeen];
  std::memcpy(seen.values, ramp, sizeof seen.values);
  seen.version = ++gLastRampVersion;
  return seen.version;
}

// The kept lists the last block draw sent to the device as they are, the
// batch not filled with them (null once the batch holds the drawn block).
const BuiltBlock* gSentAsKept = nullptr;

void CopyBack(const BuiltBlock& built) {
  TW3DBatch& batch = TW3DBatch::Get();
  std::copy(built.vertices.begin(), built.vertices.end(), batch.Vertices());
  std::copy(built.codes.begin(), built.codes.end(), batch.codes);
  std::copy(built.indices.begin(), built.indices.end(), batch.indices);
  batch.vertexCount = static_cast<std::uint16_t>(built.vertices.size());
  batch.indexCount = static_cast<std::int32_t>(built.indices.size());
  batch.overflowed = built.overflowed;
  batch.twoSided = 0;
}

// The block's grid and triangle list in the batch, built or copied back; or,
// with `asKept`, the kept lists themselves when they still hold (the batch
// left as it was), for a draw that sends them unchanged.
const BuiltBlock* BuildOrReuse(TW3DLandscapeBlock* block, const BlockPath& path, bool asKept) {
  TW3DBatch& batch = TW3DBatch::Get();
  gSentAsKept = nullptr;
  const bool keep = block->number >= 0 && block->number < kMaxBlocks;
  const BlockInputs inputs = InputsOf(block, path);
  const std::uint32_t rampVersion = keep ? RampVersion(LightRamp()) : 0;
  if (keep) {
    const BuiltBlock* built = gBuilt[block->number][gMirror != 0 ? 1 : 0].get();
    if (built != nullptr && built->rampVersion == rampVersion &&
        std::memcmp(&built->inputs, &inputs, sizeof inputs) == 0 &&
        std::memcmp(built->corners, block->corners, sizeof built->corners) == 0) {
      if (asKept) return built;
      CopyBack(*built);
      return nullptr;
    }
  }
  path.grid(block);
  batch.indexCount = 0;
  Emit(path, block);
  if (!keep) return nullptr;
  std::unique_ptr<BuiltBlock>& slot = gBuilt[block->number][gMirror != 0 ? 1 : 0];
  if (slot == nullptr) slot = std::make_unique<BuiltBlock>();
  BuiltBlock& built = *slot;
  built.inputs = inputs;
  std::memcpy(built.corners, block->corners, sizeof built.corners);
  built.rampVersion = rampVersion;
  const Vertex* v = batch.Vertices();
  built.vertices.assign(v, v + batch.vertexCount);
  built.codes.assign(batch.codes, batch.codes + batch.vertexCount);
  built.indices.assign(batch.indices, batch.indices + batch.indexCount);
  built.overflowed = batch.overflowed;
  return nullptr;
}

int DrawBlockWith(TW3DLandscapeBlock* block, const BlockPath& path);

void DrawOverlayPass(TW3DLandscapeBlock* block, int count) {
  TW3DBatch& batch = TW3DBatch::Get();
  if (batch.indexCount == 0) return;
  Vertex* v = batch.Vertices();
  const float* m = block->overlayTransform[0].m;
  auto apply = [&](const float* t) {
    for (int i = 0; i < count; ++i) {
      const float u = v[i].u, w = v[i].v;
      v[i].u = u * t[0] + w * t[6] + t[9];
      v[i].v = u * t[2] + w * t[8] + t[11];
    }
  };
  apply(m);
  SelectMaterial(block->overlayMaterial[0]);
  Draw();
  TW3DMatrix inverse;
  TW3DMatrix::Invert(inverse, block->overlayTransform[0]);
  apply(inverse.m);
}

void DrawSecondOverlay(TW3DLandscapeBlock* block, int step, int n, const BlockPath& path) {
  TW3DBatch& batch = TW3DBatch::Get();
  Vertex* v = batch.Vertices();
  const float* t = block->overlayTransform[1].m;
  const std::uint32_t* ramp = LightRamp();
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const TW3DLandscapeCorner* corner = block->Corner(r * step, c * step);
      Vertex& x = v[r * n + c];
      x.specular = CornerColour(*corner);
      x.diffuse = ramp[corner->light];
      const float u = static_cast<float>(c * step) / 16.0f, w = static_cast<float>(r * step) / 16.0f;
      x.u = u * t[0] + w * t[6] + t[9];
      x.v = u * t[2] + w * t[8] + t[11];
    }
  TW3DBatch::Begin(static_cast<std::uint16_t>(n * n));
  Emit(path, block);
  SelectMaterial(block->overlayMaterial[1]);
  Draw();
}

}  // namespace

void BuildBlockGridPlain(const TW3DLandscapeBlock* block) {
  const int step = 1 << block->level;
  const int n = 16 / step + 1;
  float c = static_cast<float>(step) / 16.0f, us = 0.0f, vs = 0.0f;
  if (block->textureMode == 1) {
    c *= kTile;
    us = block->atlasU + kTileEdge;
    vs = block->atlasV + kTileEdge;
  }
  const TW3DCamera& camera = TW3DCamera::Get();
  const float* m = camera.cameraMatrix.m;
  const TW3DFogValues& fog = TW3DFog();
  const std::uint32_t* ramp = LightRamp();
  const float scale = HeightScale();
  TW3DBatch::Begin(static_cast<std::uint16_t>(n * n));
  TW3DBatch& batch = TW3DBatch::Get();
  Vertex* out = batch.Vertices();
  const bool clipped = block->clipFlag != 0;
  for (int r = 0; r < n; ++r)
    for (int k = 0; k < n; ++k) {
      const TW3DLandscapeCorner* corner = block->Corner(r * step, k * step);
      Vertex& v = out[r * n + k];
      std::uint32_t specular = CornerColour(*corner);
      std::uint32_t diffuse = ramp[corner->light];
      float y = static_cast<float>(corner->height) * scale;
      if (corner->height < 4) {
        y = 0.0f;
        if (block->detailFlag != 0 && corner->height < 2) specular &= 0x00FFFFFFu;
      }
      const float x = block->worldX + 10.0f * static_cast<float>(step * r);
      const float z = block->worldZ + 10.0f * static_cast<float>(step * k);
      const float cx = x * m[0] + y * m[3] + z * m[6] + m[9];
      const float cy = x * m[1] + y * m[4] + z * m[7] + m[10];
      const float d = x * m[2] + y * m[5] + z * m[8] + m[11];
      if (block->fogMode != 0) {
        std::uint32_t fogColour;
        int w;
        if (block->fogMode == 2) {
          fogColour = fog.packed;
          w = fog.darkest;
        } else {
          const float clamped = d < fog.start ? fog.start : (d > fog.end ? fog.end : d);
          const float t = fog.range > 0.0f ? (clamped - fog.start) / fog.range : 1.0f;
          w = 256 - static_cast<int>(static_cast<float>(256 - fog.darkest) * t);
          fogColour = static_cast<std::uint32_t>(std::lround(fog.red * t)) << 16 |
                      static_cast<std::uint32_t>(std::lround(fog.green * t)) << 8 |
                      static_cast<std::uint32_t>(std::lround(fog.blue * t));
        }
        specular = specular == 0 ? fogColour : AddSaturate(specular, fogColour);
        if (w < 256) {
          const std::uint32_t f = static_cast<std::uint32_t>(w < 0 ? 0 : w);
          std::uint32_t dd = diffuse & 0xFF000000u;
          for (int shift = 0; shift < 24; shift += 8) dd |= ((((diffuse >> shift) & 0xFFu) * f) >> 8) << shift;
          diffuse = dd;
        }
      }
      v.diffuse = diffuse;
      v.specular = specular;
      v.u = us + static_cast<float>(k) * c;
      v.v = vs + static_cast<float>(r) * c;
      std::int32_t code = 0;
      if (clipped) code = TW3DBatch::ClassifyCamera(cx, cy, d);
      batch.codes[r * n + k] = code;
      if (code == 0) {
        const float q = 1.0f / d;
        float sx = (q * cx + 1.0f) * camera.halfWidth;
        float sy = camera.halfHeight - q * cy * camera.halfHeight;
        v.x = sx < 0.0f ? 0.0f : (sx > camera.maxX ? camera.maxX : sx);
        v.y = sy < 0.0f ? 0.0f : (sy > camera.maxY ? camera.maxY : sy);
        v.rhw = camera.nearDistance * q;
        v.z = 1.0f - v.rhw;
      } else {
        v.x = cx;
        v.y = cy;
        v.z = 0.0f;
        v.rhw = d;
      }
    }
}

int DrawBlock(TW3DLandscapeBlock* block) {
  if (TW3DUseSIMD != 0) return DrawBlockSIMD(block);
  return DrawBlockPlain(block);
}

void FillBatchWithDrawnBlock() {
  if (gSentAsKept == nullptr) return;
  CopyBack(*gSentAsKept);
  gSentAsKept = nullptr;
}


void ForgetBuiltBlocks() {
  gSentAsKept = nullptr;
  for (auto& number : gBuilt)
    for (auto& built : number) built.reset();
}

int DrawBlockPlain(TW3DLandscapeBlock* block) { return DrawBlockWith(block, kPlainPath); }
int DrawBlockSIMD(TW3DLandscapeBlock* block) { return DrawBlockWith(block, kSimdPath); }

namespace {

int DrawBlockWith(TW3DLandscapeBlock* block, const BlockPath& path) {
  const int step = 1 << block->level;
  const int n = 16 / step + 1;
  const bool overlay1 = (block->overlayFlags & 1) != 0 && block->overlayMaterial[0] != nullptr;
  const bool overlay2 = (block->overlayFlags & 2) != 0 && block->overlayMaterial[1] != nullptr;
  TW3DLandscapeBlock* original = Original(block);
  // A block drawn in one pass of its vertices as built (the atlas tile or
  // its own ready texture, no overlay, no small bump) sends its kept lists
  // as they are: nothing to copy into the batch.
  const bool atlasPass = block->textureMode == 1;
  const bool ownPass = block->textureMode == 0 && original->textureNotReady == 0 && block->material != nullptr;
  const bool smallBump = block->detailFlag != 0 && SmallBumpMaterial() != nullptr;
  const bool onePass = (atlasPass || ownPass) && !overlay1 && !overlay2 && !smallBump;
  if (const BuiltBlock* kept = BuildOrReuse(block, path, onePass)) {
    if (kept->indices.empty()) return 0;
    SelectMaterial(atlasPass ? block->atlasMaterial : block->material);
    gTriangles += static_cast<std::int64_t>(kept->indices.size() / 3);
    TW3DBatch::DrawList(kept->vertices.data(), static_cast<std::uint16_t>(kept->vertices.size()), kept->indices.data(),
                        static_cast<std::int32_t>(kept->indices.size()));
    gSentAsKept = kept;
    return 1;
  }
  TW3DBatch& batch = TW3DBatch::Get();
  if (batch.indexCount == 0) return 0;
  const int count = batch.vertexCount;

  if (overlay1) {
    DrawOverlayPass(block, count);
    SetDepthFunc(platform::d3d::CMP_EQUAL);
  }

  bool remapped = false;
  if (block->textureMode == 1) {
    SelectMaterial(block->atlasMaterial);
    Draw();
  } else {
    SelectMaterial(block->material);
    if (original->textureNotReady != 0 || block->material == nullptr) {
      SelectMaterial(block->atlasMaterial);
      RemapToTile(block, count);
      Draw();
      if (overlay1) SetDepthFunc(platform::d3d::CMP_LESSEQUAL);
      return 1;
    }
    Draw();
  }

  if (block->textureMode == 2) {
    SelectMaterial(block->atlasMaterial);
    const TW3DGroundLine& line = GroundLine(kTextureLine);
    Vertex* v = batch.Vertices();
    for (int i = 0; i < count; ++i) {
      const float s = line.Signed(block->worldX + 160.0f * v[i].v, block->worldZ + 160.0f * v[i].u);
      v[i].u = v[i].u * kTile + block->atlasU + kTileEdge;
      v[i].v = v[i].v * kTile + block->atlasV + kTileEdge;
      if (s > line.halfBand) {
        v[i].diffuse &= 0x00FFFFFFu;
      } else if (s > -line.halfBand) {
        const long a = std::lround((line.halfBand - s) * 255.0f / line.width);
        v[i].diffuse = (v[i].diffuse & 0x00FFFFFFu) | static_cast<std::uint32_t>(a) << 24;
      }
    }
    remapped = true;
    Draw();
  }

  if (block->detailFlag != 0 && SmallBumpMaterial() != nullptr) {
    const TW3DGroundLine& line = GroundLine(kDetailLine);
    Vertex* v = batch.Vertices();
    for (int i = 0; i < count; ++i) {
      if (remapped || block->textureMode == 1) {
        v[i].u = (v[i].u - block->atlasU - kTileEdge) / kTile;
        v[i].v = (v[i].v - block->atlasV - kTileEdge) / kTile;
      }
      const float s = line.Signed(block->worldX + 160.0f * v[i].v, block->worldZ + 160.0f * v[i].u);
      const std::uint32_t a = v[i].specular >> 24;
      if (s <= -line.halfBand || a == 0)
        v[i].diffuse = 0;
      else if (s >= line.halfBand)
        v[i].diffuse = a << 24 | 0xFFFFFFu;
      else
        v[i].diffuse = static_cast<std::uint32_t>(std::lround(255.0f - (line.halfBand - s) * 255.0f / line.width))
                           << 24 |
                       0xFFFFFFu;
      v[i].u *= 12.0f;
      v[i].v *= 12.0f;
    }
    // Only the triangles with a visible corner take the second pass.
    std::uint16_t kept[TW3DBatch::kMaxIndices];
    int keptCount = 0;
    for (int i = 0; i + 2 < batch.indexCount; i += 3) {
      const std::uint16_t* t = &batch.indices[i];
      if ((v[t[0]].diffuse | v[t[1]].diffuse | v[t[2]].diffuse) >> 24 == 0) continue;
      kept[keptCount++] = t[0];
      kept[keptCount++] = t[1];
      kept[keptCount++] = t[2];
    }
    if (keptCount != 0) {
      SelectMaterial(SmallBumpMaterial());
      TW3DRender::SaveTextureAddress(0);
      TW3DRender::SetTextureWrap(0);
      const std::int32_t saved = batch.indexCount;
      std::uint16_t base[TW3DBatch::kMaxIndices];
      std::memcpy(base, batch.indices, sizeof(std::uint16_t) * static_cast<std::size_t>(saved));
      std::memcpy(batch.indices, kept, sizeof(std::uint16_t) * static_cast<std::size_t>(keptCount));
      batch.indexCount = keptCount;
      Draw();
      std::memcpy(batch.indices, base, sizeof(std::uint16_t) * static_cast<std::size_t>(saved));
      batch.indexCount = saved;
      TW3DRender::SetTextureClamp(0);
      TW3DRender::RestoreTextureAddress(0);
    }
  }

  if (overlay1) SetDepthFunc(platform::d3d::CMP_LESSEQUAL);
  if (overlay2) {
    if (overlay1) SetDepthFunc(platform::d3d::CMP_EQUAL);
    DrawSecondOverlay(block, step, n, path);
    if (overlay1) SetDepthFunc(platform::d3d::CMP_LESSEQUAL);
  }
  return 1;
}

}  // namespace
}  // namespace TW3DLandscape
