// Ground stamps, block colour and light stamps, and lanterns.
#include "tw3dlib/landscape/ground_stamps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_state.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/sky/sky.h"
#include "tw3dlib/sky/time_of_day.h"
#include "twfile/tw_os_file.h"

namespace {

GroundStamp gStamps[TW3DRender::kMaxGroundStamps];
int gStampCount = 0;
TW3DLantern* gLanterns = nullptr;
// One byte a sample, 14 rows of 14. StampAll fills it on first use and scales it to 0..47, the
// range StampLight treats as lantern light.
std::uint8_t gDiffuse[14 * 14];
bool gDiffuseLoaded = false;
// Whether every lantern's square holds no colour and its light as the land
// gives it (what the clear leaves), as the last clear left it for the land
// of that version. Only a lantern's stamp writes into a square between
// clears without putting it back itself (the hand's light and the
// billboards undo their own); a new lantern's square and a land written
// anew have not been cleared. By day the lanterns stamp nothing, and the
// clear of squares already clear is skipped.
bool gLanternSquaresClear = false;
std::uint32_t gLanternSquaresLand = 0;

// Bytes per image sample. Place needs it to move the image start when a stamp is clipped at the
// low edge of the map.
int Bpp(int kind) { return kind == 1 ? 3 : (kind == 8 ? 4 : 1); }

// Cell and weight of a coordinate in cells: about 255 x (1 - fraction).
void CellAndWeight(float f, int* cell, int* weight) {
  // The cast truncates toward zero, so a negative coordinate needs one cell less: 2.25 gives cell
  // 2, weight 191; -0.25 gives cell -1, weight 63.
  const int t = static_cast<int>(f);
  if (f >= 0.0f) {
    *cell = t;
    *weight = static_cast<int>(255.0f - (f - static_cast<float>(t)) * 255.0f);
  } else {
    *weight = static_cast<int>((static_cast<float>(t) - f) * 255.0f);
    *cell = t - 1;
  }
}

// Every stored copy of map corner (x, z): its own block and, on block edges,
// the blocks before it that keep it as their last row or column.
template <class Fn>
void ForCornerCopies(int x, int z, Fn fn) {
  for (int dx = 0; dx <= 1; ++dx)
    for (int dz = 0; dz <= 1; ++dz) {
      // Only the first row or column of a block has a second copy, and corner 0 has no block
      // before it. Corner (32, 5) is row 0 of block 2 and row 16 of block 1; a corner on both
      // edges, such as (32, 16), has four copies.
      if ((dx == 1 && ((x & 15) != 0 || x == 0)) || (dz == 1 && ((z & 15) != 0 || z == 0))) continue;
      const int bx = (x >> 4) - dx, bz = (z >> 4) - dz;
      TW3DLandscapeBlock* b = TW3DLandscape::BlockAt(bx, bz);
      if (b == nullptr) continue;
      fn(b->Corner(x - 16 * bx, z - 16 * bz));
    }
}

template <class Fn>
void ForCoveredBlocks(const GroundStamp& s, Fn fn) {
  // Relies on the cells Place has clipped. The range runs one block past the end: cells 20 to 29
  // visit blocks 1 and 2, and in block 2 ForCovered finds an empty range.
  for (int bx = s.cellX / 16; bx <= (s.cellX + s.countX) / 16 + 1; ++bx)
    for (int bz = s.cellZ / 16; bz <= (s.cellZ + s.countZ) / 16 + 1; ++bz) {
      if (bx < 0 || bx >= TW3DLandscape::kBlocksPerSide || bz < 0 || bz >= TW3DLandscape::kBlocksPerSide) continue;
      TW3DLandscapeBlock* b = TW3DLandscape::BlockAt(bx, bz);
      if (b != nullptr && (b->stateFlags & 4) != 0) fn(b);
    }
}

// The stamp's clipped image start, weights and visibility, as it is applied.
struct Placed {
  const std::uint8_t* image;
  int fz, fx;
};

// Writes the clipped cells, counts and visibility back into the stamp, because UnstampGround later
// finds the blocks to reset from them. The count is size - 1: each corner blends a sample with its
// next neighbours, so the last row and column serve only as neighbours.
Placed Place(GroundStamp& s) {
  const int b = Bpp(s.kind);
  s.visible = 1;
  s.countX = s.countZ = s.size - 1;
  int fx = 0, fz = 0;
  CellAndWeight(s.x * 0.1f, &s.cellX, &fx);
  CellAndWeight(s.z * 0.1f, &s.cellZ, &fz);
  const std::uint8_t* image = s.image;
  auto clip = [&](int& cell, int& count, int stride) {
    // At the high edge only the count shrinks: size 14 at cell 505 leaves 7 corners.
    if (cell > 512 - s.size) {
      count = 512 - cell;
      if (cell > 511) s.visible = 0;
    }
    if (cell < 0) {
      if (count + cell < 0) {
        s.visible = 0;
        return;
      }
      // At the low edge the image start moves with the cell: cell -3 with count 13 becomes cell 0
      // with count 10, three strides into the image. The stride is a whole image row for x and one
      // sample for z.
      image += static_cast<std::ptrdiff_t>(-cell) * stride;
      count += cell;
      cell = 0;
    }
  };
  clip(s.cellX, s.countX, s.size * b);
  clip(s.cellZ, s.countZ, b);
  return {image, fz & 0xFF, fx & 0xFF};
}

}  // namespace

namespace TW3DLandscape {

// Resets the whole block, not just one stamp's area, so light from lanterns or the hand in it goes
// too. light2 holds the value that light returns to.
void ResetBlockColours(TW3DLandscapeBlock* block) {
  for (auto& c : block->corners) {
    c.blue = c.green = c.red = 0;
    c.light = c.light2;
  }
}

namespace {

template <class Fn>
void ForCovered(TW3DLandscapeBlock* block, const GroundStamp& s, Fn fn) {
  // hx and hz are the stamp's start in block-local corners, possibly negative. With cellX 40 and
  // count 13, block 2 takes rows 8..16 from image rows 0..8 and block 3 rows 0..4 from image rows
  // 8..12, so both copies of corner 48 get the same sample.
  const int hx = s.cellX - 16 * block->blockX, hz = s.cellZ - 16 * block->blockZ;
  for (int row = std::max(hx, 0); row < std::min(hx + s.countX, 17); ++row)
    for (int col = std::max(hz, 0); col < std::min(hz + s.countZ, 17); ++col) fn(row, col, row - hx, col - hz);
}

}  // namespace

void StampBlockColour(TW3DLandscapeBlock* block, const GroundStamp& s, const std::uint8_t* image, int fz, int fx) {
  ForCovered(block, s, [&](int row, int col, int i, int j) {
    TW3DLandscapeCorner* c = block->Corner(row, col);
    std::uint8_t* bytes[3] = {&c->red, &c->green, &c->blue};
    for (int ch = 0; ch < 3; ++ch) {
      auto p = [&](int a, int b) { return static_cast<int>(image[(a * s.size + b) * 3 + ch]); };
      const int top = (p(i, j) + (((p(i, j + 1) - p(i, j)) * fz) >> 8)) & 0xFF;
      const int bottom = (p(i + 1, j) + (((p(i + 1, j + 1) - p(i + 1, j)) * fz) >> 8)) & 0xFF;
      int value = (top + (((bottom - top) * fx) >> 8)) & 0xFF;
      // Alpha scales the blended sample: 150 at alpha 128 gives 75. Over an existing 200, a
      // non-zero extra keeps the larger value, 200, while zero adds and stops at 255.
      value = s.alpha * value / 255;
      std::uint8_t& out = *bytes[ch];
      out = static_cast<std::uint8_t>(s.extra != 0 ? std::max<int>(out, value) : std::min(255, out + value));
    }
  });
}

void StampBlockLight(TW3DLandscapeBlock* block, const GroundStamp& s, const std::uint8_t* image, int fz, int fx) {
  ForCovered(block, s, [&](int row, int col, int i, int j) {
    auto p = [&](int a, int b) { return static_cast<int>(image[a * s.size + b]); };
    const int top = (p(i, j) - ((fz * (p(i, j) - p(i, j + 1)) + 255) >> 8)) & 0xFF;
    const int bottom = (p(i + 1, j) - ((fz * (p(i + 1, j) - p(i + 1, j + 1)) + 255) >> 8)) & 0xFF;
    const int v = (top + (((bottom - top) * fx) >> 8)) & 0xFF;
    // An image value of 255 leaves the land as it is and lower values darken it: 200 at alpha 128
    // gives darkness 27, light 228.
    const int darkness = (255 - v) * s.alpha / 255;
    int light = 255 - darkness;
    // The floor of 48 keeps shadows out of the 0..47 range that StampAll gives the lantern image.
    // Taking the minimum below means overlapping shadows don't add up, and a corner already under
    // 48 is left alone.
    if (light < 48) light = 48;
    TW3DLandscapeCorner* c = block->Corner(row, col);
    if (light < c->light) c->light = static_cast<std::uint8_t>(light);
  });
}

// Writes light straight into the corners, in every stored copy. A strength of 0 or less writes
// nothing, which StampAll relies on when it leaves the squares marked clear.
void StampLight(const std::uint8_t* image, int n, float x, float z, float strength) {
  if (strength <= 0.0f || image == nullptr) return;
  int cx = 0, cz = 0, wx = 0, wz = 0;
  CellAndWeight(x * 0.1f, &cx, &wx);
  CellAndWeight(z * 0.1f, &cz, &wz);
  int countX = n, countZ = n, skipX = 0, skipZ = 0;
  if (cx >= 512 || cz >= 512) return;
  if (cx > 512 - n) countX = 512 - cx;
  if (cz > 512 - n) countZ = 512 - cz;
  if (cx < 0) skipX = -cx, countX += cx, cx = 0;
  if (cz < 0) skipZ = -cz, countZ += cz, cz = 0;
  const int s = static_cast<int>(strength * 255.0f);
  // The first test keeps the square on the map, the second keeps row ir + 1 inside the image after
  // a skip.
  for (int r = 0; r + 1 < countX && r + skipX + 1 < n; ++r)
    for (int c = 0; c + 1 < countZ && c + skipZ + 1 < n; ++c) {
      const int ir = r + skipX, ic = c + skipZ;
      const int a = image[ir * n + ic], b = image[ir * n + ic + 1];
      const int a2 = image[(ir + 1) * n + ic], b2 = image[(ir + 1) * n + ic + 1];
      const int h1 = a + (((b - a) * wx) >> 8), h2 = a2 + (((b2 - a2) * wx) >> 8);
      const int h = h1 + (((h2 - h1) * wz) >> 8);
      const int v = h * s / 255;
      if (v == 0) continue;
      ForCornerCopies(cx + r, cz + c, [v](TW3DLandscapeCorner* corner) {
        // Land light of 48 or more is replaced even by a smaller number, so 200 becomes 20. Below
        // 48 the corner already holds stamped light and the larger value wins, so squares of 20
        // and 35 overlap as 35.
        if (corner->light >= 48 || corner->light < v) corner->light = static_cast<std::uint8_t>(v);
      });
    }
}

// Undoes StampLight for the same n and position. It resets n corners a side where the stamp writes
// n - 1, so dropping the fraction here still covers the stamped corners.
void ClearLight(int n, float x, float z) {
  int cx = static_cast<int>(x * 0.1f), cz = static_cast<int>(z * 0.1f);
  int countX = n, countZ = n;
  if (cx >= 512 || cz >= 512) return;
  if (cx > 512 - n) countX = 512 - cx;
  if (cz > 512 - n) countZ = 512 - cz;
  if (cx < 0) countX += cx, cx = 0;
  if (cz < 0) countZ += cz, cz = 0;
  for (int r = 0; r < countX; ++r)
    for (int c = 0; c < countZ; ++c)
      ForCornerCopies(cx + r, cz + c, [](TW3DLandscapeCorner* corner) {
        corner->blue = corner->green = corner->red = 0;
        corner->light = corner->light2;
      });
}

}  // namespace TW3DLandscape

namespace TW3DRender {

// Keeps the image pointer without copying the samples, so they must stay valid until StampGround
// has run. A full list, a null image or a size below 2 drops the request silently.
void QueueBillboard(const float* position, const std::uint8_t* image, int size, int centred, float alpha, int kind,
                    int extra) {
  if (gStampCount >= kMaxGroundStamps || image == nullptr || size < 2) return;
  GroundStamp& s = gStamps[gStampCount++];
  // Leaves visible at 0 until Place sets it, so UnstampGround passes over a stamp that was queued
  // but never applied.
  std::memset(&s, 0, sizeof s);
  s.x = position[0];
  s.y = position[1];
  s.z = position[2];
  s.image = image;
  s.size = size;
  s.kind = kind;
  s.extra = extra;
  const float a = alpha * 255.0f;
  s.alpha = a < 0.0f ? 0 : (a > 255.0f ? 255 : static_cast<int>(a));
  if (centred != 0) {
    // Half the image's extent: size - 1 cells of 10 units, so size 15 moves the start back 70
    // units.
    s.x -= static_cast<float>(size - 1) * 5.0f;
    s.z -= static_cast<float>(size - 1) * 5.0f;
  }
}

namespace {
// The stamped fields record where the light was really written, since SetHandLight may move it
// before UnstampGround clears it.
struct HandLight {
  const std::uint8_t* image = nullptr;
  int n = 0;
  float x = 0.0f, z = 0.0f, strength = 0.0f;
  bool stamped = false;
  float stampedX = 0.0f, stampedZ = 0.0f;
  int stampedN = 0;
};
HandLight gHandLight;
}  // namespace

// The setting persists from frame to frame until changed; a null image or an n below 2 turns the
// light off.
void SetHandLight(const std::uint8_t* image, int n, float x, float z, float strength) {
  gHandLight.image = image;
  gHandLight.n = n;
  gHandLight.x = x;
  gHandLight.z = z;
  gHandLight.strength = image != nullptr && n > 1 ? strength : 0.0f;
}

// Pair each call with UnstampGround: the stamp list is emptied only there, and a second pass would
// add the colour stamps again on top of themselves.
void StampGround() {
  if (gHandLight.strength > 0.0f && !gHandLight.stamped) {
    TW3DLandscape::StampLight(gHandLight.image, gHandLight.n, gHandLight.x, gHandLight.z, gHandLight.strength);
    gHandLight.stamped = true;
    gHandLight.stampedX = gHandLight.x;
    gHandLight.stampedZ = gHandLight.z;
    gHandLight.stampedN = gHandLight.n;
  }
  for (int i = 0; i < gStampCount; ++i) {
    GroundStamp& s = gStamps[i];
    const Placed p = Place(s);
    if (s.visible == 0) continue;
    ForCoveredBlocks(s, [&](TW3DLandscapeBlock* b) {
      if (s.kind == 1) TW3DLandscape::StampBlockColour(b, s, p.image, p.fz, p.fx);
      if (s.kind == 2) TW3DLandscape::StampBlockLight(b, s, p.image, p.fz, p.fx);
    });
  }
  TW3DLantern::StampAll();
}

void UnstampGround() {
  for (int i = 0; i < gStampCount; ++i) {
    const GroundStamp& s = gStamps[i];
    if (s.visible == 0 || (s.kind != 1 && s.kind != 2)) continue;
    ForCoveredBlocks(s, [](TW3DLandscapeBlock* b) { TW3DLandscape::ResetBlockColours(b); });
  }
  gStampCount = 0;
  TW3DLantern::ClearAll();
  if (gHandLight.stamped) {
    TW3DLandscape::ClearLight(gHandLight.stampedN, gHandLight.stampedX, gHandLight.stampedZ);
    gHandLight.stamped = false;
  }
}

int GroundStampCount() { return gStampCount; }

}  // namespace TW3DRender

// Set by UpdateAll and read by StampAll, so UpdateAll has to run first in the frame. StampAll
// divides it by 255, making 255 full strength.
float& TW3DLantern::NightLevel() {
  static float level = 0.0f;
  return level;
}

TW3DLantern* TW3DLantern::Head() { return gLanterns; }

TW3DLantern* TW3DLantern::Create(const TW3DVector& p, int kind) {
  auto* n = static_cast<TW3DLantern*>(TW3DMem::Alloc(sizeof(TW3DLantern)));
  if (n == nullptr) return nullptr;
  std::memset(static_cast<void*>(n), 0, sizeof *n);
  // The node stores the low corner of its square, five cells before p on both axes, as StampLight
  // and ClearLight expect.
  n->x = p.x - 50.0f;
  n->z = p.z - 50.0f;
  // GetHeight takes cells in 16.16 fixed point: 6553.6 is 65536 / 10, so 100 units become 655360,
  // ten cells. The height is that of the shifted corner, not of p.
  n->y = TW3DLandscape::GetHeight(static_cast<std::int32_t>(n->x * 6553.6f), static_cast<std::int32_t>(n->z * 6553.6f));
  // A random start keeps lanterns from changing their jitter in step.
  n->timer = RandomFloatRange(0.0f, 30.0f);
  n->kind = kind;
  n->next = gLanterns;
  gLanterns = n;
  gLanternSquaresClear = false;
  return n;
}

// Walking the links rather than the nodes lets the head be removed like any other. A node not in
// the list is neither unlinked nor freed.
void TW3DLantern::Destroy(TW3DLantern* node) {
  for (TW3DLantern** link = &gLanterns; *link != nullptr; link = &(*link)->next)
    if (*link == node) {
      *link = node->next;
      TW3DMem::Free(node);
      return;
    }
}

void TW3DLantern::DestroyAll() {
  while (gLanterns != nullptr) Destroy(gLanterns);
}

void TW3DLantern::ClearAll() {
  // The version is only compared for equality, so land written anew forces one more clear even by
  // day.
  const std::uint32_t land = tw3dlandscape::S().heightsVersion;
  if (gLanternSquaresClear && gLanternSquaresLand == land) return;
  for (TW3DLantern* n = gLanterns; n != nullptr; n = n->next) TW3DLandscape::ClearLight(14, n->x, n->z);
  gLanternSquaresClear = true;
  gLanternSquaresLand = land;
}

void TW3DLantern::UpdateAll() {
  if (gLanterns == nullptr) return;
  NightLevel() = TimeOfDay::NightLevel(TW3DSky::State().hour);
  const auto ms = static_cast<float>(TW3DRender::FrameTime());
  for (TW3DLantern* n = gLanterns; n != nullptr; n = n->next) {
    n->timer += ms;
    if (n->timer > 30.0f) {
      // Drops whole periods at once, so a long frame draws one new jitter, not several: 95 becomes
      // 5.
      n->timer -= 30.0f * std::trunc(n->timer * 0.033333335f);
      // Half a world unit is 0.05 of a cell, so the jitter mostly shifts the blend weights, by
      // about 12 of 255.
      n->jitterX = RandomFloatRange(-0.5f, 0.5f);
      n->jitterZ = RandomFloatRange(-0.5f, 0.5f);
    }
  }
}

void TW3DLantern::StampAll() {
  if (gLanterns == nullptr) return;
  if (!gDiffuseLoaded) {
    // A short or missing file leaves the rest of the image dark.
    std::memset(gDiffuse, 0, sizeof gDiffuse);
    std::uint32_t size = 0;
    const char* name = "Data\\Textures\\village_diffuse.raw";
    if (TWOSFile::GetLoadSize(name, &size) == TW_OK && size > 0)
      TWOSFile::LoadFile(name, gDiffuse, size < sizeof gDiffuse ? size : static_cast<std::uint32_t>(sizeof gDiffuse));
    // Scales 0..255 down to 0..47: 100 becomes 19, and 255 would round to 48 but for the cap.
    for (auto& b : gDiffuse) b = static_cast<std::uint8_t>(std::min(47, static_cast<int>(b * 0.1882353f + 0.5f)));
    // Set whether or not the file was found, so loading is tried once.
    gDiffuseLoaded = true;
  }
  const float strength = NightLevel() * 0.003921569f;
  if (strength > 0.0f) gLanternSquaresClear = false;
  for (TW3DLantern* n = gLanterns; n != nullptr; n = n->next)
    TW3DLandscape::StampLight(gDiffuse, 14, n->x + n->jitterX, n->z + n->jitterZ, strength);
}
