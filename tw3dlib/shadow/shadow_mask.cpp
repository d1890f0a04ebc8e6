// Scan conversion into the one-bit shadow mask and its coverage tables.
#include "tw3dlib/shadow/shadow_mask.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "tw3dlib/options/graphics_options.h"
#include "platform/twlog/tw_debug_printf.h"

namespace TW3DShadowMask {
namespace {

// State shared by the whole fill: WalkEdge records one left and one right column per row,
// FillSpans turns the rows lowest to highest into mask bits, and ToTexture maps mask bytes through
// the texel table. With a single span per row, each convex shape must be filled before the next
// one's edges are walked.
struct MaskState {
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  std::int32_t left[kMaxHeight] = {};
  std::int32_t right[kMaxHeight] = {};
  // Starting past the last row with highest at -1 makes the range empty, so min and max work from
  // the first edge on.
  int lowest = kMaxHeight;
  int highest = -1;
  std::uint16_t texel[256] = {};
  std::uint8_t density[256] = {};
};

MaskState gMask;

// Bits of the even row for columns 0 .. k - 1 of a 16-column word.
constexpr std::uint32_t EvenRowPrefix(int k) {
  std::uint32_t bits = 0;
  // Each mask byte holds a block of four columns by two rows, the even row in its low nibble. For
  // k = 6 the bits are 0x30F: columns 0 to 3 in byte 0, columns 4 and 5 in byte 1.
  for (int c = 0; c < k; ++c) bits |= 1u << ((c >> 2) * 8 + (c & 3));
  return bits;
}

constexpr std::uint32_t kPrefix[17] = {
    EvenRowPrefix(0),  EvenRowPrefix(1),  EvenRowPrefix(2),  EvenRowPrefix(3),  EvenRowPrefix(4),  EvenRowPrefix(5),
    EvenRowPrefix(6),  EvenRowPrefix(7),  EvenRowPrefix(8),  EvenRowPrefix(9),  EvenRowPrefix(10), EvenRowPrefix(11),
    EvenRowPrefix(12), EvenRowPrefix(13), EvenRowPrefix(14), EvenRowPrefix(15), EvenRowPrefix(16)};

// ORs a little-endian word into the four bytes at `p`.
void OrWord(std::uint8_t* p, std::uint32_t bits) {
  // ORing keeps what earlier triangles set, and going byte by byte needs no alignment.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(p[i] | (bits >> (8 * i)));
}

// Sets columns [left, right) of one row of a row pair.
void FillRun(std::uint8_t* pair, int left, int right, int shift) {
  int word = left >> 4;
  const int lastWord = (right - 1) >> 4;
  const int from = left & 15;
  // Counted from the last column inside the run, so it is 1 to 16 and a run ending at column 32
  // stays in word 1. The run must not be empty.
  const int to = ((right - 1) & 15) + 1;
  if (word == lastWord) {
    OrWord(pair + word * 4, (kPrefix[to] & ~kPrefix[from]) << shift);
    return;
  }
  OrWord(pair + word * 4, (kPrefix[16] & ~kPrefix[from]) << shift);
  for (++word; word < lastWord; ++word) OrWord(pair + word * 4, kPrefix[16] << shift);
  OrWord(pair + lastWord * 4, kPrefix[to] << shift);
}

}  // namespace

bool SetSize(int width, int height) {
  // Fills write whole 16-column words and rows share bytes in pairs, hence the multiples. A
  // refused size leaves the old one in force.
  if (width < 16 || width % 16 != 0 || height < 2 || height % 2 != 0 || height > kMaxHeight) {
    DebugPrintf("TW3DShadowMask::SetSize: %d x %d refused\n", width, height);
    return false;
  }
  gMask.width = width;
  gMask.height = height;
  ResetEdges();
  return true;
}

int Width() { return gMask.width; }
int Height() { return gMask.height; }

void WalkEdge(std::int32_t y0, std::int32_t y1, std::int32_t x0, std::int32_t slope) {
  if (y0 == y1) return;
  // x(y) = x0 + slope * (y - y0) on either direction; an edge going up is
  // walked from its upper end into the left table.
  const std::int32_t anchor = y0;
  // The right table takes edges with rising y. For y0 = 10, y1 = 4, x0 = 20.0 and slope 2.0, the
  // left table gets 8, 10 and so on to 18 in rows 4 to 9; the end row is excluded.
  std::int32_t* table = gMask.right;
  if (y0 > y1) {
    std::swap(y0, y1);
    table = gMask.left;
  }
  const int first = std::max<std::int32_t>(y0, 0);
  const int end = std::min<std::int32_t>(y1, gMask.height);
  if (first >= end) return;
  // |first - anchor| <= 2^31 + 256 and |slope| <= 2^31: the product fits in 64 bits.
  std::int64_t x = x0 + static_cast<std::int64_t>(slope) * (static_cast<std::int64_t>(first) - anchor);
  for (int y = first; y < end; ++y) {
    table[y] = static_cast<std::int32_t>(std::clamp<std::int64_t>(x >> 16, INT32_MIN, INT32_MAX));
    x += slope;
  }
  gMask.lowest = std::min(gMask.lowest, first);
  gMask.highest = std::max(gMask.highest, end - 1);
}

void FillSpans(std::uint8_t* mask, int pitch, int oddRowsOnly) {
  MaskState& m = gMask;
  if (mask != nullptr && m.lowest <= m.highest) {
    std::uint8_t* pair = mask + static_cast<std::ptrdiff_t>(m.lowest >> 1) * pitch;
    // The tables are not cleared between shapes, so every row in this range needs both its edges
    // walked since the last reset.
    for (int y = m.lowest; y <= m.highest; ++y) {
      const bool odd = (y & 1) != 0;
      if (odd || oddRowsOnly == 0) {
        // The right column is exclusive. A shape wound the other way has its sides swapped and
        // fills nothing.
        const int left = std::max(m.left[y], 0);
        const int right = std::min(m.right[y], m.width);
        if (right > left && left < m.width && right > 0) FillRun(pair, left, right, odd ? 4 : 0);
      }
      if (odd) pair += pitch;
    }
  }
  ResetEdges();
}

void ResetEdges() {
  gMask.lowest = kMaxHeight;
  gMask.highest = -1;
}

int LowestRow() { return gMask.lowest; }
int HighestRow() { return gMask.highest; }
std::int32_t LeftEdge(int row) { return row >= 0 && row < kMaxHeight ? gMask.left[row] : 0; }
std::int32_t RightEdge(int row) { return row >= 0 && row < kMaxHeight ? gMask.right[row] : 0; }

void BuildTables(std::uint16_t base, int shift) {
  const bool low = TW3DOptions().lowTexture != 0;
  for (int v = 0; v < 256; ++v) {
    const int p = std::popcount(static_cast<unsigned>(v));
    // A shift outside the 16-bit texel loses the count instead of shifting past the word.
    const int count = shift >= 0 && shift < 16 ? p << shift : 0;
    // A full byte counts 8, which takes four bits, so a shift above 12 would lose its top bit in
    // the cast.
    gMask.texel[v] = static_cast<std::uint16_t>(base | count);
    const int density = p * 255 / 8;
    gMask.density[v] = static_cast<std::uint8_t>(low ? density / 2 : density);
  }
}

const std::uint16_t* TexelTable() { return gMask.texel; }
const std::uint8_t* DensityTable() { return gMask.density; }

void ToTexture(const std::uint8_t* mask, std::uint16_t* texels, int texelPitch) {
  const int w = gMask.width / 4;
  const int h = gMask.height / 2;
  // The outermost texels are never written and keep their contents; under three rows there is no
  // interior.
  if (mask == nullptr || texels == nullptr || h < 3) return;
  for (int r = 1; r <= h - 2; ++r) {
    const std::uint8_t* in = mask + r * w;
    std::uint16_t* out = texels + static_cast<std::ptrdiff_t>(r) * texelPitch;
    for (int c = 1; c <= w - 2; ++c) out[c] = gMask.texel[in[c]];
  }
}

}  // namespace TW3DShadowMask
