// The SSE twins of the block emitters: the same cells, triangles and stitch
// lists in the same order as the plain emitters, with the four codes of a
// cell combined once (a cell wholly in view skips every per-triangle code
// test) and the back-face tests of a cell's two triangles done in one packed
// multiply and subtract; with room for every cell's triangles, the unclipped
// form writes them with no room test and the list's end in a register. The
// clipped form hands straddling triangles to the clipper's SSE twin.
#include <immintrin.h>

#include <utility>

#include "tw3dlib/batch/batch.h"
#include "tw3dlib/landscape/landscape_render.h"

namespace TW3DLandscape {
namespace {

using Vertex = platform::d3d::TLVertex;

// The winding of triangles (a0, b0, c0) and (a1, b1, c1) on screen:
// bit 0 / bit 1 set when the first / second faces the camera
// ((b - a).x (c - a).y - (c - a).x (b - a).y > 0). Forced inline: a call
// a cell, with its seven arguments, costs more than the test itself.
[[gnu::always_inline]] inline int Facing(const Vertex* v, std::uint32_t a0, std::uint32_t b0, std::uint32_t c0,
                                         std::uint32_t a1, std::uint32_t b1, std::uint32_t c1) {
  auto xy = [v](std::uint32_t i, std::uint32_t j) {
    return _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v[i].x)),
                        reinterpret_cast<const __m64*>(&v[j].x));
  };
  const __m128 a = xy(a0, a1), b = xy(b0, b1), c = xy(c0, c1);
  const __m128 ba = _mm_sub_ps(b, a), ca = _mm_sub_ps(c, a);
  // (ba.x ca.y, ba.y ca.x) for both triangles, then the differences.
  const __m128 products = _mm_mul_ps(ba, _mm_shuffle_ps(ca, ca, _MM_SHUFFLE(2, 3, 0, 1)));
  const __m128 d = _mm_sub_ps(products, _mm_shuffle_ps(products, products, _MM_SHUFFLE(2, 3, 0, 1)));
  const int bits = _mm_movemask_ps(_mm_cmpgt_ps(d, _mm_setzero_ps()));
  return (bits & 1) | ((bits >> 1) & 2);
}

// One triangle of a clipped block whose cell is not wholly in view: dropped
// when its codes share a bit, clipped when one is outside, else kept by its winding.
void AppendClipped(TW3DBatch& batch, std::uint32_t a, std::uint32_t b, std::uint32_t c, bool facing) {
  const std::int32_t ca = batch.codes[a], cb = batch.codes[b], cc = batch.codes[c];
  if ((ca & cb & cc) != 0) return;
  if (((ca | cb | cc) & TW3DBatch::kViewBits) != 0) return TW3DBatch::ClipTriangleSIMD(a, b, c, TW3DBatch::kNear);
  if (facing) TW3DBatch::AppendTriangle(a, b, c);
}

void Build(TW3DLandscapeBlock* block, int level, bool clipped) {
  TW3DBatch& batch = TW3DBatch::Get();
  batch.twoSided = 0;
  const Vertex* v = batch.Vertices();
  const int n = 16 / (1 << level) + 1;
  const std::int32_t* border = BorderEntry(level == 2 ? 0 : block->coarserNeighbours & 15);
  const int step = 1 << level;
  const int last = n - 1;
  const bool mirror = MirrorFlag() != 0;
  // Cell (r, c): its corners' vertices and its two triangles, false for a
  // cell not drawn.
  const auto cell = [&](int r, int c, std::uint32_t q[4], std::uint32_t t[6]) {
    std::uint32_t a = static_cast<std::uint32_t>(r * n + c), b = a + 1;
    std::uint32_t cc = a + static_cast<std::uint32_t>(n), d = cc + 1;
    if (mirror) std::swap(b, cc);
    const TW3DLandscapeCorner* corner = block->Corner(r * step, c * step);
    if (block->transitionKind == 0 && (corner->flags & TW3DCornerFlags::kAllZero) != 0) return false;
    const bool split = (corner->flags & TW3DCornerFlags::kSplit) != 0;
    q[0] = a, q[1] = b, q[2] = cc, q[3] = d;
    t[0] = split ? b : a, t[1] = split ? d : b, t[2] = split ? cc : d;
    t[3] = split ? b : a, t[4] = split ? cc : d, t[5] = split ? a : cc;
    return true;
  };
  const int rows = last - border[2] - border[1], columns = last - border[4] - border[3];
  if (!clipped && rows > 0 && columns > 0 && batch.indexCount + 6 * rows * columns <= TW3DBatch::kMaxIndices) {
    // Room for every cell's two triangles: no room test a triangle, and the
    // list's end kept in a register rather than in the batch, which each
    // cell would otherwise read back and store.
    std::uint16_t* out = batch.indices + batch.indexCount;
    for (int r = border[1]; r < last - border[2]; ++r)
      for (int c = border[3]; c < last - border[4]; ++c) {
        std::uint32_t q[4], t[6];
        if (!cell(r, c, q, t)) continue;
        const int facing = Facing(v, t[0], t[1], t[2], t[3], t[4], t[5]);
        for (int k = 0; k < 2; ++k) {
          if ((facing >> k & 1) == 0) continue;
          out[0] = static_cast<std::uint16_t>(t[k * 3]);
          out[1] = static_cast<std::uint16_t>(t[k * 3 + 1]);
          out[2] = static_cast<std::uint16_t>(t[k * 3 + 2]);
          out += 3;
        }
      }
    batch.indexCount = static_cast<std::int32_t>(out - batch.indices);
  } else {
    // The list's end in a register here too, written back only around a
    // clipped cell's calls (which append through the batch); the codes of a
    // row's cells ORed four at a time before the row.
    const std::int32_t* codes = batch.codes;
    std::uint16_t* out = batch.indices + batch.indexCount;
    std::uint16_t* const roomForTwo = batch.indices + (TW3DBatch::kMaxIndices - 6);
    for (int r = border[1]; r < last - border[2]; ++r) {
      alignas(16) std::int32_t cellCodes[20] = {};
      if (clipped) {
        const std::int32_t* top = codes + r * n;
        for (int c = 0; c < last; c += 4) {
          const auto at = [](const std::int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
          const __m128i four = _mm_or_si128(_mm_or_si128(at(top + c), at(top + c + 1)),
                                            _mm_or_si128(at(top + n + c), at(top + n + c + 1)));
          _mm_store_si128(reinterpret_cast<__m128i*>(cellCodes + c), four);
        }
      }
      for (int c = border[3]; c < last - border[4]; ++c) {
        std::uint32_t q[4], t[6];
        if (!cell(r, c, q, t)) continue;
        const int facing = Facing(v, t[0], t[1], t[2], t[3], t[4], t[5]);
        const bool inView = cellCodes[c] == 0;
        if (inView && out <= roomForTwo) {
          // Room for both: the indices written straight into the list.
          for (int k = 0; k < 2; ++k) {
            if ((facing & (1 << k)) == 0) continue;
            out[0] = static_cast<std::uint16_t>(t[k * 3]);
            out[1] = static_cast<std::uint16_t>(t[k * 3 + 1]);
            out[2] = static_cast<std::uint16_t>(t[k * 3 + 2]);
            out += 3;
          }
          continue;
        }
        batch.indexCount = static_cast<std::int32_t>(out - batch.indices);
        if (inView) {
          if ((facing & 1) != 0) TW3DBatch::AppendTriangle(t[0], t[1], t[2]);
          if ((facing & 2) != 0) TW3DBatch::AppendTriangle(t[3], t[4], t[5]);
        } else {
          AppendClipped(batch, t[0], t[1], t[2], (facing & 1) != 0);
          AppendClipped(batch, t[3], t[4], t[5], (facing & 2) != 0);
        }
        out = batch.indices + batch.indexCount;
      }
    }
    batch.indexCount = static_cast<std::int32_t>(out - batch.indices);
  }
  if (border[0] == 0 || level == 2) return;
  int count = 0;
  const std::uint16_t* list = StitchList(level, block->coarserNeighbours, &count);
  // The stitch triangles two at a time (a last odd one with itself).
  for (int i = 0; i < count; i += 2) {
    std::uint32_t s[6];
    for (int j = 0; j < 2; ++j) {
      const int k = i + j < count ? i + j : i;
      s[j * 3] = list[k * 3], s[j * 3 + 1] = list[k * 3 + 1], s[j * 3 + 2] = list[k * 3 + 2];
      if (mirror) std::swap(s[j * 3 + 1], s[j * 3 + 2]);
    }
    const int facing = Facing(v, s[0], s[1], s[2], s[3], s[4], s[5]);
    for (int j = 0; j < 2 && i + j < count; ++j) {
      const bool front = (facing & (1 << j)) != 0;
      if (clipped)
        AppendClipped(batch, s[j * 3], s[j * 3 + 1], s[j * 3 + 2], front);
      else if (front)
        TW3DBatch::AppendTriangle(s[j * 3], s[j * 3 + 1], s[j * 3 + 2]);
    }
  }
}

}  // namespace

void BuildTrianglesSIMD(TW3DLandscapeBlock* block, int level) { Build(block, level, false); }
void BuildClippedTrianglesSIMD(TW3DLandscapeBlock* block, int level) { Build(block, level, true); }

}  // namespace TW3DLandscape
