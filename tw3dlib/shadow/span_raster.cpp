// Triangle spans into a 16-bit shadow picture, sampled from an 8-bit image.
#include "tw3dlib/shadow/span_raster.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "tw3dlib/engine/tw3d_mem.h"

namespace {

// Corners beyond this many pixels from the origin are not drawn: it keeps
// every fixed-point step inside 64 bits.
constexpr std::int32_t kMaxCoordinate = 1 << 24;

bool InRange(const TW3DSpanPoint& p) {
  return p.x >= -kMaxCoordinate && p.x <= kMaxCoordinate && p.y >= -kMaxCoordinate && p.y <= kMaxCoordinate;
}

// Clearing the height along with the pointers makes the next SetTarget with a usable height
// allocate again, and the null left table makes DrawTriangle return.
void FreeTables(TW3DSpanRaster* raster) {
  TW3DMem::Free(raster->left);
  TW3DMem::Free(raster->right);
  raster->left = nullptr;
  raster->right = nullptr;
  raster->tableHeight = 0;
}

// Walks the edge from p to q (p.y <= q.y) into `table`, rows 0 .. rows - 1.
void WalkEdge(TW3DSpanEdge* table, int rows, const TW3DSpanPoint& p, const TW3DSpanPoint& q) {
  // dy must not be 0, as it divides below; DrawTriangle sends horizontal edges to PutEnds instead.
  // From (0, 0) to (10, 4) the step is 2.5, and rows 0 to 4 get x 0, 2, 5, 7 and 10.
  const std::int64_t dy = static_cast<std::int64_t>(q.y) - p.y;
  const std::int64_t first = std::max<std::int64_t>(p.y, 0);
  const std::int64_t last = std::min<std::int64_t>(q.y, rows - 1);
  if (first > last) return;
  // Each step times at most dy rows stays within the edge's own extent.
  const std::int64_t dx = ((static_cast<std::int64_t>(q.x) - p.x) * 65536) / dy;
  const std::int64_t du = (static_cast<std::int64_t>(q.u) - p.u) / dy;
  const std::int64_t dv = (static_cast<std::int64_t>(q.v) - p.v) / dy;
  // An edge that starts above row 0 is advanced to its first stored row, so clipping does not
  // shift it.
  const std::int64_t skip = first - p.y;
  std::int64_t x = static_cast<std::int64_t>(p.x) * 65536 + dx * skip;
  std::int64_t u = p.u + du * skip;
  std::int64_t v = p.v + dv * skip;
  for (std::int64_t y = first; y <= last; ++y) {
    table[y] = {static_cast<std::int32_t>(x >> 16), static_cast<std::int32_t>(u), static_cast<std::int32_t>(v)};
    x += dx;
    u += du;
    v += dv;
  }
}

// A horizontal edge: its two ends go straight into the tables.
void PutEnds(TW3DSpanRaster* raster, int rows, const TW3DSpanPoint& p, const TW3DSpanPoint& q) {
  if (p.y < 0 || p.y >= rows) return;
  const TW3DSpanPoint& lo = p.x <= q.x ? p : q;
  const TW3DSpanPoint& hi = p.x <= q.x ? q : p;
  raster->left[p.y] = {lo.x, lo.u, lo.v};
  raster->right[p.y] = {hi.x, hi.u, hi.v};
}

void FillRow(const TW3DSpanTarget& t, int width, std::int32_t y, TW3DSpanEdge a, TW3DSpanEdge b) {
  // The left table holds the long edge, which can lie to the right of the other two, so the ends
  // are ordered here.
  if (a.x > b.x) std::swap(a, b);
  // Both ends are painted, hence the + 1, which also keeps the divisor above 0. For x 0 to 3 and u
  // 0 to 4 texels the step is 1, sampling texels 0, 1, 2 and 3.
  const std::int64_t count = static_cast<std::int64_t>(b.x) - a.x + 1;
  const std::int64_t du = (static_cast<std::int64_t>(b.u) - a.u) / count;
  const std::int64_t dv = (static_cast<std::int64_t>(b.v) - a.v) / count;
  const std::int32_t from = std::max(a.x, 0);
  const std::int32_t to = std::min(b.x, width - 1);
  if (from > to) return;
  std::int64_t u = a.u + du * (from - static_cast<std::int64_t>(a.x));
  std::int64_t v = a.v + dv * (from - static_cast<std::int64_t>(a.x));
  std::uint16_t* row = t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch;
  constexpr int kMask = TW3DSpanRaster::kSourceSize - 1;
  for (std::int32_t x = from; x <= to; ++x) {
    // Masking with 63 wraps the texel: 64 becomes 0 and -1 becomes 63.
    const int sx = static_cast<int>(u >> 16) & kMask;
    const int sy = static_cast<int>(v >> 16) & kMask;
    const std::uint8_t s = t.source[sy * TW3DSpanRaster::kSourceSize + sx];
    // The top three bits of the sample land in bits 12 to 14, so 255 adds 0x7000 and a sample
    // below 32 adds nothing. ORing keeps bits set by earlier triangles: levels 1 and 2 overlap to
    // 3.
    row[x] = static_cast<std::uint16_t>(row[x] | ((s >> 5) << 12));
    u += du;
    v += dv;
  }
}

}  // namespace

TW3DSpanRaster* TW3DSpanRaster::Create() {
  void* memory = TW3DMem::Alloc(sizeof(TW3DSpanRaster));
  if (memory == nullptr) return nullptr;
  return new (memory) TW3DSpanRaster{};
}

void TW3DSpanRaster::Destroy(TW3DSpanRaster* raster) {
  if (raster == nullptr) return;
  FreeTables(raster);
  TW3DMem::Free(raster);
}

void TW3DSpanRaster::SetTarget(TW3DSpanRaster* raster, const TW3DSpanTarget* target) {
  if (raster == nullptr) return;
  raster->target = target;
  // A null target leaves the tables in place for a later picture of the same height.
  if (target == nullptr || target->height == raster->tableHeight) return;
  FreeTables(raster);
  if (target->height < 1 || target->height > kMaxTableHeight) return;
  const auto bytes = static_cast<std::uint32_t>(target->height) * sizeof(TW3DSpanEdge);
  raster->left = static_cast<TW3DSpanEdge*>(TW3DMem::Alloc(static_cast<std::uint32_t>(bytes)));
  raster->right = static_cast<TW3DSpanEdge*>(TW3DMem::Alloc(static_cast<std::uint32_t>(bytes)));
  if (raster->left == nullptr || raster->right == nullptr) {
    // Half a pair is no use: dropping both leaves the height at 0, so setting the same target
    // again retries.
    FreeTables(raster);
    return;
  }
  raster->tableHeight = target->height;
}

void TW3DSpanRaster::DrawTriangle(TW3DSpanRaster* raster, const TW3DSpanPoint& a, const TW3DSpanPoint& b,
                                  const TW3DSpanPoint& c) {
  if (raster == nullptr || raster->target == nullptr || raster->left == nullptr) return;
  const TW3DSpanTarget& t = *raster->target;
  if (t.pixels == nullptr || t.source == nullptr) return;
  if (!InRange(a) || !InRange(b) || !InRange(c)) return;
  // The target may have shrunk since SetTarget: never past either.
  const int rows = std::min(raster->tableHeight, t.height);
  const int width = std::min(t.width, t.pitch);

  TW3DSpanPoint p[3] = {a, b, c};
  // Ordering by y then x puts the long edge between p[0] and p[2], and makes those two the
  // leftmost and rightmost corners of a flat triangle.
  std::sort(p, p + 3, [](const TW3DSpanPoint& l, const TW3DSpanPoint& r) {
    return l.y != r.y ? l.y < r.y : l.x < r.x;
  });
  raster->firstRow = p[0].y;
  raster->lastRow = p[2].y;

  if (p[0].y == p[2].y) {
    // Flat: one row from the leftmost corner to the rightmost.
    PutEnds(raster, rows, p[0], p[2]);
  } else {
    // The long edge spans the touched rows in the left table while the two short ones meet at p[1]
    // in the right, so FillRow finds no entry left from an earlier triangle.
    WalkEdge(raster->left, rows, p[0], p[2]);
    if (p[0].y == p[1].y)
      PutEnds(raster, rows, p[0], p[1]);
    else
      WalkEdge(raster->right, rows, p[0], p[1]);
    if (p[1].y == p[2].y)
      PutEnds(raster, rows, p[1], p[2]);
    else
      WalkEdge(raster->right, rows, p[1], p[2]);
  }

  const std::int32_t first = std::max(raster->firstRow, 0);
  const std::int32_t last = std::min(raster->lastRow, rows - 1);
  for (std::int32_t y = first; y <= last; ++y) FillRow(t, width, y, raster->left[y], raster->right[y]);
}
