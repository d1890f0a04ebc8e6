// The ground queries: height, height with colour, normal, colour and light.
#include <cmath>

#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_ground.h"
#include "tw3dlib/landscape/landscape_state.h"
#include "tw3dlib/simd/simd_setup.h"
#include "twlib/simd/float_to_int.h"

namespace {

using tw3dlandscape::MapCell;
using tw3dlandscape::S;

// Corner heights are named by their offsets in x, then z: h01 is one cell on in z and h10 one on
// in x.
struct CellHeights {
  const TW3DLandscapeCorner* c00;
  int h00, h01, h10, h11;
};

// The corners of cell (x, z), or null off the map or without a block.
const TW3DLandscapeCorner* CellAt(int x, int z) {
  const TW3DLandscapeBlock* block = tw3dlandscape::BlockOfCell(x, z);
  return block != nullptr ? block->Corner(x & 15, z & 15) : nullptr;
}

// Corners lie 17 to a row with z running fastest, so +1 steps z, +17 steps x and +18 reaches the
// opposite corner. CellAt masks cells to 0..15, which keeps these neighbours inside the block's
// own 17 x 17 grid.
CellHeights Heights(const TW3DLandscapeCorner* c) { return {c, c[0].height, c[1].height, c[17].height, c[18].height}; }

// The integer ground height of a map position in 1/256 height steps (the
// ground's rule, shared with the headless game).
int IntegerHeight(const TW3DLandscapeCorner* c, std::uint32_t lowX, std::uint32_t lowZ) {
  const CellHeights k = Heights(c);
  return TW3DGround::IntegerHeight(k.h00, k.h01, k.h10, k.h11, (c->flags & TW3DCornerFlags::kSplit) != 0, lowX, lowZ);
}

// The part of a coordinate that MapCell drops, the place inside the cell in 1/65536: 0x00038000 is
// cell 3 with 0x8000 here, halfway across.
std::uint32_t Low(std::int32_t v) { return static_cast<std::uint32_t>(v) & 0xFFFFu; }

// c0 + (((c1 - c0) x f) >> 8) on each byte of two ARGB words; alpha 0xFF.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, int f) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int c0 = static_cast<int>(a >> shift & 0xFF), c1 = static_cast<int>(b >> shift & 0xFF);
    // The shift rounds down for a falling channel too: from 10 to 5 at f = 128 gives -640 >> 8 =
    // -3, so 7.
    int c = c0 + (((c1 - c0) * f) >> 8);
    // A point just outside the cell (a negative fraction) must not spill into the next channel.
    c = c < 0 ? 0 : (c > 255 ? 255 : c);
    out |= static_cast<std::uint32_t>(c) << shift;
  }
  return out;
}

// Blends along z on the two x sides first, then between those results along x, with fx and fz in
// 1/256 of a cell. Light goes through the ramp before blending, so the blend mixes colours and not
// ramp indices. Either output may be null.
void BilinearColour(const TW3DLandscapeCorner* c, int fx, int fz, std::uint32_t* light, std::uint32_t* colour) {
  const std::uint32_t* ramp = S().greyRamp;
  const std::uint32_t a = Blend(tw3dlandscape::CornerColour(c[0]), tw3dlandscape::CornerColour(c[1]), fz);
  const std::uint32_t b = Blend(tw3dlandscape::CornerColour(c[17]), tw3dlandscape::CornerColour(c[18]), fz);
  const std::uint32_t la = Blend(ramp[c[0].light], ramp[c[1].light], fz);
  const std::uint32_t lb = Blend(ramp[c[17].light], ramp[c[18].light], fz);
  if (colour != nullptr) *colour = Blend(a, b, fx);
  if (light != nullptr) *light = Blend(la, lb, fx);
}

void NoColour(std::uint32_t* light, std::uint32_t* colour) {
  if (light != nullptr) *light = S().greyRamp[255];
  if (colour != nullptr) *colour = 0xFF000000u;
}

}  // namespace

namespace TW3DLandscape {

float GetHeight(std::int32_t x, std::int32_t z) {
  const TW3DLandscapeCorner* c = CellAt(MapCell(x), MapCell(z));
  if (c == nullptr) return 0.0f;
  // The integer height counts 1/256 steps: 2560 is ten steps, so ten times heightScale.
  return static_cast<float>(IntegerHeight(c, Low(x), Low(z))) * S().heightScale / 256.0f;
}

// Only the height is interpolated here; light and colour are those of the cell's first corner,
// where GetColourAtMapPlain blends all four.
float GetHeightAndColour(std::int32_t x, std::int32_t z, std::uint32_t* light, std::uint32_t* colour) {
  const TW3DLandscapeCorner* c = CellAt(MapCell(x), MapCell(z));
  if (c == nullptr) {
    NoColour(light, colour);
    return 0.0f;
  }
  if (light != nullptr) *light = S().greyRamp[c->light];
  if (colour != nullptr) *colour = tw3dlandscape::CornerColour(*c);
  return static_cast<float>(IntegerHeight(c, Low(x), Low(z))) * S().heightScale / 256.0f;
}

void GetNormal(std::int32_t x, std::int32_t z, TW3DVector* normal) {
  const TW3DLandscapeCorner* c = CellAt(MapCell(x), MapCell(z));
  if (c == nullptr) {
    normal->Set(0.0f, 1.0f, 0.0f);
    return;
  }
  const std::uint32_t lowX = Low(x), lowZ = Low(z);
  // G: the right-angle corner of the triangle under the point; F along x
  // from it, E along z. Corners as (cell-local x, z) in cells.
  int gx, gz;
  // A split cell is cut from (0, 1) to (1, 0), an unsplit one from (0, 0) to (1, 1). At lowX
  // 0xC000, lowZ 0x4000 the sum is 65536, so a split cell takes G = (1, 1); unsplit, lowZ < lowX
  // gives (1, 0).
  if ((c->flags & TW3DCornerFlags::kSplit) != 0) {
    gx = gz = lowX + lowZ > 65535 ? 1 : 0;
  } else if (lowZ < lowX) {
    gx = 1, gz = 0;
  } else {
    gx = 0, gz = 1;
  }
  const int fx = 1 - gx, fz = gz, ex = gx, ez = 1 - gz;
  auto height = [c](int cx, int cz) { return static_cast<int>(c[cx * 17 + cz].height); };
  const float scale = S().heightScale;
  const int hg = height(gx, gz), hf = height(fx, fz), he = height(ex, ez);
  const TW3DVector f{static_cast<float>(fx - gx) * 10.0f, static_cast<float>(hf - hg) * scale, 0.0f};
  const TW3DVector e{0.0f, static_cast<float>(he - hg) * scale, static_cast<float>(ez - gz) * 10.0f};
  TW3DVector n;
  f.Cross(n, e);
  const float* edge = S().edgeLength;
  const float k = edge[std::abs(he - hg)] * edge[std::abs(hf - hg)];
  n.Set(n.x * k, n.y * k, n.z * k);
  const float squared = n.x * n.x + n.y * n.y + n.z * n.z;
  // Squared lengths 0..1 span the 1024 table entries, 0.5 landing on 512; the clamp keeps a larger
  // value from reading past the end.
  int i = static_cast<int>(std::lround(squared * 1023.0f));
  i = i < 0 ? 0 : (i > 1023 ? 1023 : i);
  const float r = S().rsqrt[i];
  n.Set(n.x * r, n.y * r, n.z * r);
  // Which corner G is decides the sign of the cross product, so a downward result is turned over
  // to point up.
  if (n.y < 0.0f) n.Set(-n.x, -n.y, -n.z);
  *normal = n;
}

void GetColourAt(const TW3DVector& world, std::uint32_t* light, std::uint32_t* colour) {
  if (TW3DUseSIMD != 0) return GetColourAtSIMD(world, light, colour);
  GetColourAtPlain(world, light, colour);
}

void GetColourAtMap(std::int32_t x, std::int32_t z, std::uint32_t* light, std::uint32_t* colour) {
  if (TW3DUseSIMD != 0) return GetColourAtMapSIMD(x, z, light, colour);
  GetColourAtMapPlain(x, z, light, colour);
}

void GetColourAtPlain(const TW3DVector& world, std::uint32_t* light, std::uint32_t* colour) {
  const float gx = world.x * 0.1f, gz = world.z * 0.1f;
  const int cx = TWFloatToInt(gx), cz = TWFloatToInt(gz);
  const TW3DLandscapeCorner* c = CellAt(cx, cz);
  if (c == nullptr) {
    NoColour(light, colour);
    return;
  }
  const int fx = TWFloatToInt((gx - static_cast<float>(cx)) * 256.0f);
  const int fz = TWFloatToInt((gz - static_cast<float>(cz)) * 256.0f);
  BilinearColour(c, fx, fz, light, colour);
}

void GetColourAtMapPlain(std::int32_t x, std::int32_t z, std::uint32_t* light, std::uint32_t* colour) {
  const TW3DLandscapeCorner* c = CellAt(MapCell(x), MapCell(z));
  if (c == nullptr) {
    NoColour(light, colour);
    return;
  }
  // Keeps the top 8 of the 16 fraction bits, the 1/256 unit Blend works in: 0x8000 becomes 128.
  BilinearColour(c, static_cast<int>(Low(x) >> 8), static_cast<int>(Low(z) >> 8), light, colour);
}

}  // namespace TW3DLandscape
