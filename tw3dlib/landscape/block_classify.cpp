// Per-frame classification of the landscape blocks against the camera and the
// ground lines, the coarser-neighbour flags, and the height morph of a block
// copy in a transition band between two levels of detail.
#include <cmath>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/options/graphics_options.h"

namespace TW3DLandscape {
namespace {

// Near (s > half band), in the band, far (s < -half band) counts of the
// block's four ground corners against a line.
struct CornerCounts {
  int near = 0, band = 0, far = 0;
};

CornerCounts Count(const TW3DLandscapeBlock* b, const TW3DGroundLine& line) {
  CornerCounts c;
  const float xs[2] = {b->worldX, b->worldX + 160.0f};
  const float zs[2] = {b->worldZ, b->worldZ + 160.0f};
  for (float x : xs)
    for (float z : zs) {
      const float s = line.Signed(x, z);
      if (s > line.halfBand)
        ++c.near;
      else if (s < -line.halfBand)
        ++c.far;
      else
        ++c.band;
    }
  return c;
}

}  // namespace

// Works out a block's fog, visibility, texture mode, detail and level in turn. A block out of view
// returns early with level 0 and kind 4; its texture mode, detail, clip flag and distance keep
// their former values.
void ClassifyBlock(TW3DLandscapeBlock* b) {
  const TW3DGraphicsOptions& options = TW3DOptions();
  if (b->textureNotReady == 0) b->textureNotReady = options.singleLayerLand;

  const float cx = b->worldX + 80.0f, cz = b->worldZ + 80.0f;
  const float e = static_cast<float>(b->heightExtent) * HeightScale();
  // The box runs from 0 to e in height, or from -e to e when landRef is set.
  const float cy = options.landRef != 0 ? 0.0f : e * 0.5f;
  const float hy = options.landRef != 0 ? e : e * 0.5f;

  const TW3DCamera& camera = TW3DCamera::Get();
  const float* m = camera.cameraMatrix.m;
  const TW3DFogValues& fog = TW3DFog();
  // One mask for each of five planes, with one bit for each corner of the box that lies outside
  // it.
  int masks[5] = {0, 0, 0, 0, 0};
  int fogBits = 0;
  int bit = 1;
  for (int i = 0; i < 8; ++i, bit <<= 1) {
    const float x = cx + ((i & 1) != 0 ? 80.0f : -80.0f);
    const float y = cy + ((i & 2) != 0 ? hy : -hy);
    const float z = cz + ((i & 4) != 0 ? 80.0f : -80.0f);
    const float px = x * m[0] + y * m[3] + z * m[6] + m[9];
    const float py = x * m[1] + y * m[4] + z * m[7] + m[10];
    const float d = x * m[2] + y * m[5] + z * m[8] + m[11];
    if (d < camera.nearDistance) masks[0] |= bit;
    if (px > d)
      masks[1] |= bit;
    else if (px < -d)
      masks[2] |= bit;
    if (py > d)
      masks[3] |= bit;
    else if (py < -d)
      masks[4] |= bit;
    if (d > fog.start) fogBits |= d > fog.end ? 2 : 1;
  }
  // Mode 1 as soon as one corner lies between start and end; 2 when the corners past the start are
  // all past the end too.
  if (options.fog == 0 || fogBits == 0)
    b->fogMode = 0;
  else
    b->fogMode = (fogBits & 1) != 0 ? 1 : 2;

  int any = 0;
  for (int mask : masks) {
    // Only all eight corners outside the same plane prove the block out of view; corners outside
    // different planes may still enclose part of the screen.
    if (mask == 0xFF) {
      b->stateFlags &= ~(1 | 4);
      b->level = 0;
      b->transitionKind = 4;
      return;
    }
    any |= mask;
  }
  b->stateFlags |= 1 | 4;
  b->clipFlag = any != 0 ? 1 : 0;

  if (b->textureNotReady != 0) {
    b->textureMode = 1;
  } else {
    // Four near corners give 0, four far ones 1, and a mix or any corner in the band 2.
    const CornerCounts t = Count(b, GroundLine(kTextureLine));
    if (t.band != 0)
      b->textureMode = 2;
    else if (t.near != 0 && t.far == 0)
      b->textureMode = 0;
    else if (t.near != 0)
      b->textureMode = 2;
    else
      b->textureMode = 1;
  }

  if (options.useSmallBump == 0 || (b->textureMode == 1 && b->textureNotReady == 0)) {
    b->detailFlag = 0;
  } else {
    const CornerCounts d = Count(b, GroundLine(kDetailLine));
    b->detailFlag = d.near != 0 || d.band != 0 ? 1 : 0;
  }

  // A block that touches a line keeps the finer of the two levels and gets an odd kind. From near
  // to far, kind and level run 0 and 0, 1 and 0, 2 and 1, 3 and 1, 4 and 2.
  const CornerCounts l1 = Count(b, GroundLine(kLevel1Line));
  if (l1.band != 0 || (l1.near != 0 && l1.far != 0)) {
    b->transitionKind = 1;
    b->level = 0;
  } else if (l1.near == 0) {
    const CornerCounts l2 = Count(b, GroundLine(kLevel2Line));
    if (l2.band != 0 || (l2.near != 0 && l2.far != 0)) {
      b->transitionKind = 3;
      b->level = 1;
    } else if (l2.near == 0) {
      b->transitionKind = 4;
      b->level = 2;
    } else {
      b->transitionKind = 2;
      b->level = 1;
    }
  } else {
    b->transitionKind = 0;
    b->level = 0;
  }

  const float dx = cx - camera.eye.x, dy = cy - camera.eye.y, dz = cz - camera.eye.z;
  b->distance = std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Compares levels, so the neighbours must be classified first. A level 0 block with a level 1
// block at x - 1 gets bit 1; a neighbour found out of view has level 0 and sets no bit.
void FindCoarserNeighbours(TW3DLandscapeBlock* b) {
  b->coarserNeighbours = 0;
  static constexpr int kSides[4][3] = {{-1, 0, 1}, {0, -1, 2}, {0, 1, 4}, {1, 0, 8}};
  for (const auto& side : kSides) {
    const TW3DLandscapeBlock* n = BlockAt(b->blockX + side[0], b->blockZ + side[1]);
    const int bx = b->blockX + side[0], bz = b->blockZ + side[1];
    if (bx < 0 || bx >= kBlocksPerSide || bz < 0 || bz >= kBlocksPerSide || n == nullptr) continue;
    if (n->level > b->level) b->coarserNeighbours |= side[2];
  }
}

// Moves each corner that the coarser level drops towards the mean of two neighbours, reaching it
// at the far side of the band, where the coarser shape takes over. The heights are overwritten in
// place, hence the copy.
void MorphBlockHeights(TW3DLandscapeBlock* copy, int towardLevel1) {
  const TW3DGroundLine& line = GroundLine(towardLevel1 != 0 ? kLevel1Line : kLevel2Line);
  const int fine = towardLevel1 != 0 ? 1 : 2;
  const int coarse = fine * 2;
  const float w = line.width, h = w * 0.5f, k = 256.0f / w;
  auto blend = [&](int row, int column, int a, int b) {
    TW3DLandscapeCorner* c = copy->Corner(row, column);
    const float s = line.Signed(copy->worldX + 10.0f * static_cast<float>(row),
                                copy->worldZ + 10.0f * static_cast<float>(column));
    if (s >= h) return;
    const int average = (a + b) >> 1;
    if (s <= -h) {
      c->height = static_cast<std::uint8_t>(average);
      return;
    }
    // f runs from 0 at the near edge to 256 at the far edge. With w 40 and s 10, f is 64, and a
    // height of 100 with mean 60 becomes 90.
    const int f = static_cast<int>(std::lround(k * (h - s)));
    c->height = static_cast<std::uint8_t>((average * f + (256 - f) * c->height) >> 8);
  };
  // The loops below read only corners that the coarser level keeps, and these are never blended,
  // so no result depends on the order of the loops.
  auto height = [&](int row, int column) { return static_cast<int>(copy->Corner(row, column)->height); };
  // Rows the coarse level keeps, odd along z.
  for (int r = 0; r <= 16; r += coarse)
    for (int c = fine; c <= 16; c += coarse) blend(r, c, height(r, c - fine), height(r, c + fine));
  // Odd in both directions: the diagonal neighbours.
  for (int r = fine; r <= 16; r += coarse)
    for (int c = fine; c <= 16; c += coarse) blend(r, c, height(r - fine, c - fine), height(r + fine, c + fine));
  // Columns the coarse level keeps, odd along x.
  for (int r = fine; r <= 16; r += coarse)
    for (int c = 0; c <= 16; c += coarse) blend(r, c, height(r - fine, c), height(r + fine, c));
}

}  // namespace TW3DLandscape
