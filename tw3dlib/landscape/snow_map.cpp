/*
 * Keeps snow depth on a grid, melts it over time and whitens block textures to match. Added discs
 * and melt steps alter the depths and add each change to a sum per block. CollectChangedBlocks
 * moves blocks with large sums into a sorted list, which is rebuilt when a collection next starts
 * at block row 0. The maps share one Module holding the map stack, the images, the blend table and
 * that list. ApplyToBlockTexture does nothing until an Init has built the images, and each Init
 * needs one matching Free.
 */
#include "tw3dlib/landscape/snow_map.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_textures.h"
#include "twfile/tw_os_file.h"
#include "twlib/simd/float_to_int.h"

namespace {

constexpr int kG = SnowMap::kGrid;
constexpr float kMeltStep = 0.3f;
constexpr char kNoiseFile[] = "data\\WeatherSystem\\snowmap.raw";

// `value` is the size of the block's change when it was listed, sign dropped: a melt sum of -128
// is stored as 128.
struct Entry {
  float value;
  TW3DLandscapeBlock* block;
};

// The list stores whatever BlockAt returned, so null is checked here before the call.
void DefaultRebuild(TW3DLandscapeBlock* block) {
  if (block != nullptr) TW3DLandscape::GetBlockTextureKind(block);
}

struct Module {
  SnowMap* current = nullptr;
  std::uint8_t users = 0;
  std::uint8_t blend[17][16] = {};
  std::uint8_t* noise = nullptr;
  std::uint8_t* white = nullptr;
  // Sorted by falling value. Slots from listCount on hold 0 and null, which the insertion search
  // and the list getters rely on.
  Entry list[SnowMap::kListSize] = {};
  int listCount = 0;
  SnowMap::RebuildFn rebuild = DefaultRebuild;
};

Module& M() {
  static Module module;
  return module;
}

// Leaves `previous` alone, so a map can be cleared while it is on the stack.
void ClearMap(SnowMap* map) {
  std::memset(map->depth, 0, sizeof map->depth);
  std::memset(map->change, 0, sizeof map->change);
  map->meltTime = 0.0f;
  map->meltRing = 0;
}

// Indices are not checked: callers keep both in 0..31.
float& Change(SnowMap* map, int blockRow, int blockColumn) {
  return map->change[blockRow * SnowMap::kBlocks + blockColumn];
}

// The last block row and column ask for sample 128, one past the grid; it counts as bare ground.
float DepthOrZero(const SnowMap* map, int row, int column) {
  if (row < 0 || row >= kG || column < 0 || column >= kG) return 0.0f;
  return map->depth[row * kG + column];
}

}  // namespace

// The map must not be on the stack already, or its `previous` link would lead back to itself and a
// walk down the stack would not end.
void SnowMap::Init(SnowMap* map) {
  if (map == nullptr) return;
  Module& m = M();
  ClearMap(map);
  map->previous = m.current;
  m.current = map;
  // Only the first user builds the shared tables. If an allocation fails the user still counts, so
  // its Free stays balanced, and no new attempt is made until the count has returned to 0.
  if (m.users++ != 0) return;
  // Row j scales a 4-bit channel by j/16, rounded down; the 17 rows cover weights 0 to 16
  // inclusive.
  for (int j = 0; j <= 16; ++j)
    for (int i = 0; i < 16; ++i) m.blend[j][i] = static_cast<std::uint8_t>((i * j) >> 4);
  m.noise = static_cast<std::uint8_t*>(TW3DMem::Alloc(256 * 256));
  m.white = static_cast<std::uint8_t*>(TW3DMem::Alloc(256 * 256));
  if (m.noise == nullptr || m.white == nullptr) {
    TW3DMem::Free(m.noise);
    TW3DMem::Free(m.white);
    m.noise = m.white = nullptr;
    return;
  }
  // Without the noise file the snow lies evenly (noise 0) rather than on
  // whatever the allocation held.
  std::memset(m.noise, 0, 256 * 256);
  TWOSFile::LoadFile(kNoiseFile, m.noise, 256 * 256);
  for (int i = 0; i < 256 * 256; ++i) {
    const int n = m.noise[i];
    // Gives 14 or 15 from bits 1 and 2 of the noise, 15 when they differ: noise 2 gives 15, noise
    // 6 gives 14.
    m.white[i] = static_cast<std::uint8_t>(14 + (((n >> 2) + (n >> 1)) & 1));
  }
}

void SnowMap::Free(SnowMap* map) {
  Module& m = M();
  if (map == nullptr || m.users == 0) return;
  if (m.current == map) {
    m.current = map->previous;
  } else {
    // A map freed out of order leaves the stack intact.
    for (SnowMap* s = m.current; s != nullptr; s = s->previous)
      if (s->previous == map) {
        s->previous = map->previous;
        break;
      }
  }
  if (--m.users != 0) return;
  TW3DMem::Free(m.noise);
  TW3DMem::Free(m.white);
  m.noise = m.white = nullptr;
}

SnowMap* SnowMap::Current() { return M().current; }

void SnowMap::AddDisc(SnowMap* map, float x, float z, float innerRadius, float outerRadius, float amount) {
  if (map == nullptr) return;
  x *= 0.025f;
  z *= 0.025f;
  float inner = innerRadius * 0.025f, outer = outerRadius * 0.025f;
  // Keeps the fade's divisor, outer2 - inner2, above zero when the radii are equal or swapped.
  if (outer <= inner) outer = inner + 0.01f;
  // c1 and r1 are exclusive. The box may be larger than the disc, since the distance test below
  // decides each sample.
  int c0 = TWFloatToInt(x - outer), c1 = TWFloatToInt(x + outer + 2.0f);
  int r0 = TWFloatToInt(z - outer), r1 = TWFloatToInt(z + outer + 2.0f);
  if (c0 < 0) c0 = 0;
  if (r0 < 0) r0 = 0;
  if (c1 > kG) c1 = kG;
  if (r1 > kG) r1 = kG;
  if (c0 >= kG || r0 >= kG || c1 <= 0 || r1 <= 0) return;
  // The fade is linear in squared distance: with radii of 1 and 3 cells, a sample 2 cells out gets
  // (9 - 4) / (9 - 1) = 5/8 of the amount.
  const float outer2 = outer * outer, inner2 = inner * inner;
  for (int r = r0; r < r1; ++r)
    for (int c = c0; c < c1; ++c) {
      const float dc = static_cast<float>(c) - x, dr = static_cast<float>(r) - z;
      const float d = dc * dc + dr * dr;
      if (!(d < outer2)) continue;
      // Full amount inside the inner radius, fading to nothing at the outer one.
      const float a = d <= inner2 ? amount : amount * (outer2 - d) / (outer2 - inner2);
      float& depth = map->depth[r * kG + c];
      const float old = depth;
      float next = old + a;
      next = next < 0.0f ? 0.0f : (next > 255.0f ? 255.0f : next);
      depth = next;
      // Taken after the clamp, so the block sums record only what the depth really moved: 250 plus
      // 20 stops at 255 and counts as 5.
      const float delta = next - old;
      // A block is 4 x 4 cells but its texture also reads the samples on its far edges, so an edge
      // sample counts for each block sharing it. Sample row 8, column 8 counts for block (2, 2)
      // and also for (2, 1), (1, 2) and (1, 1).
      const int br = r >> 2, bc = c >> 2;
      const bool leftEdge = (c & 3) == 0 && c > 0, topEdge = (r & 3) == 0 && r > 0;
      Change(map, br, bc) += delta;
      if (leftEdge) Change(map, br, bc - 1) += delta;
      if (topEdge) Change(map, br - 1, bc) += delta;
      if (leftEdge && topEdge) Change(map, br - 1, bc - 1) += delta;
    }
}

void SnowMap::Melt(SnowMap* map, float seconds) {
  if (map == nullptr) return;
  map->meltTime += seconds;
  // Beyond 128 rounds of the ring every depth is 0: no more steps are needed
  // (and a huge or broken time cannot hold the turn).
  constexpr float kMaxTime = kMeltStep * 8.0f * 129.0f;
  // The negated test also catches NaN, which would otherwise stay in meltTime for good.
  if (!(map->meltTime <= kMaxTime)) map->meltTime = std::isnan(map->meltTime) ? 0.0f : kMaxTime;
  // Time left over is kept for the next call: 1 s runs three steps and leaves about 0.1 s.
  while (map->meltTime > kMeltStep) {
    // The ring moves on before it is used, so a cleared map melts rows 16 to 31 first and rows 0
    // to 15 last.
    map->meltRing = (map->meltRing + 1) & 7;
    map->meltTime -= kMeltStep;
    for (int r = map->meltRing * 16; r < map->meltRing * 16 + 16; ++r)
      for (int c = 0; c < kG; ++c) {
        float& depth = map->depth[r * kG + c];
        float& change = Change(map, r >> 2, c >> 2);
        if (depth > 2.0f) {
          depth -= 2.0f;
          change -= 2.0f;
        } else if (depth > 0.0f) {
          // Shallow snow gives up only what it has, so the depth never goes negative and the sum
          // stays exact.
          change -= depth;
          depth = 0.0f;
        }
      }
    // The 16 rows just melted are 4 block rows: ring 3 melts rows 48 to 63, which are block rows
    // 12 to 15. Ring 0 also flushes the list, once per round of eight steps.
    CollectChangedBlocks(map, map->meltRing * 4, 4);
  }
}

void SnowMap::CollectChangedBlocks(SnowMap* map, int firstBlockRow, int blockRowCount) {
  if (map == nullptr) return;
  Module& m = M();
  // Block row 0 marks a new round: blocks listed since the last one are rebuilt before new ones
  // are gathered.
  if (firstBlockRow == 0) {
    for (int i = 0; i < m.listCount; ++i) m.rebuild(m.list[i].block);
    for (auto& e : m.list) e = Entry{0.0f, nullptr};
    m.listCount = 0;
  }
  for (int br = firstBlockRow; br < firstBlockRow + blockRowCount; ++br) {
    if (br < 0 || br >= kBlocks) continue;
    for (int bc = 0; bc < kBlocks; ++bc) {
      float& change = Change(map, br, bc);
      const float v = std::fabs(change);
      // A block whose 16 samples all lose 2 per round gains 32 per round; after three rounds it
      // stands at 96, which is not enough, and the fourth lists it at 128.
      if (!(v > kRebuildChange)) continue;
      int slot = 0;
      while (slot < kListSize && !(m.list[slot].value < v)) ++slot;
      // The list is full of changes at least as large. The sum is not reset, so the block competes
      // again at the next collection.
      if (slot == kListSize) continue;
      // With a full list the new entry takes the slot of the first smaller one, which keeps the
      // order without shifting.
      if (m.listCount == kListSize) {
        m.rebuild(m.list[slot].block);  // evicted: rebuilt at once
      } else {
        for (int i = m.listCount; i > slot; --i) m.list[i] = m.list[i - 1];
        ++m.listCount;
      }
      m.list[slot] = Entry{v, TW3DLandscape::BlockAt(bc, br)};
      change = 0.0f;
    }
  }
}

float SnowMap::Sample(const SnowMap* map, float x, float z) {
  if (map == nullptr) return 0.0f;
  const float gx = x * 0.025f, gz = z * 0.025f;
  // Stops below 127 so that the samples one row and one column on exist; NaN fails the test too.
  if (!(gx >= 0.0f && gx < 127.0f && gz >= 0.0f && gz < 127.0f)) return 0.0f;
  const int c = TWFloatToInt(gx), r = TWFloatToInt(gz);
  const float fx = gx - static_cast<float>(c), fz = gz - static_cast<float>(r);
  const float* d = map->depth;
  const float top = d[r * kG + c] + (d[r * kG + c + 1] - d[r * kG + c]) * fx;
  const float bottom = d[(r + 1) * kG + c] + (d[(r + 1) * kG + c + 1] - d[(r + 1) * kG + c]) * fx;
  return top + (bottom - top) * fz;
}

void SnowMap::ApplyToBlockTexture(const SnowMap* map, int blockRow, int blockColumn, std::uint16_t* pixels, int size) {
  const Module& m = M();
  if (map == nullptr || pixels == nullptr || size < 4 || size > 256 || m.noise == nullptr) return;
  // q is texels per snow cell and step the stride through the 256 x 256 images: size 64 gives 16
  // and 4.
  const int q = size / 4, step = 256 / size;
  for (int gz = 0; gz < 4; ++gz)
    for (int gx = 0; gx < 4; ++gx) {
      const int row = blockRow * 4 + gz, column = blockColumn * 4 + gx;
      // Corner depths in 16.16: d00 at (z, x), d01 one x on, d10 one z on.
      const std::int64_t d00 = static_cast<std::int64_t>(DepthOrZero(map, row, column) * 65536.0f);
      const std::int64_t d01 = static_cast<std::int64_t>(DepthOrZero(map, row, column + 1) * 65536.0f);
      const std::int64_t d10 = static_cast<std::int64_t>(DepthOrZero(map, row + 1, column) * 65536.0f);
      const std::int64_t d11 = static_cast<std::int64_t>(DepthOrZero(map, row + 1, column + 1) * 65536.0f);
      constexpr std::int64_t kFive = 5 * 65536;
      // Interpolated depth cannot exceed the largest corner, so such a cell is left untouched
      // whatever its noise.
      if (d00 <= kFive && d01 <= kFive && d10 <= kFive && d11 <= kFive) continue;
      for (int i = 0; i < q; ++i) {    // texel rows run along x
        for (int j = 0; j < q; ++j) {  // texel columns along z
          const std::int64_t a = d00 + (d10 - d00) * j / q;
          const std::int64_t b = d01 + (d11 - d01) * j / q;
          const std::int64_t depth = a + (b - a) * i / q;
          const int tr = gx * q + i, tc = gz * q + j;
          const int at = (tr * step) * 256 + tc * step;
          // Noise is a threshold that breaks up the snow's edge: depth 100 over noise 60 gives 40
          // >> 3 = 5 sixteenths of white, and less than 8 above the noise gives none.
          const int level = (static_cast<int>(depth >> 16) - m.noise[at]) >> 3;
          if (level <= 0) continue;
          std::uint16_t& p = pixels[tr * size + tc];
          const int white = m.white[at];
          if (level >= 16) {
            p = static_cast<std::uint16_t>((p & 0xF000) | white << 8 | white << 4 | 15);
            continue;
          }
          int out = p & 0xF000;
          for (int shift = 0; shift < 12; shift += 4) {
            const int channel = (p >> shift) & 15;
            // At level 4, channel 8 and white 15 give 6 + 3 = 9. The weights add up to 16 and both
            // parts round down, so the sum stays within 15 and cannot spill into the next channel.
            out |= (m.blend[16 - level][channel] + m.blend[level][white]) << shift;
          }
          p = static_cast<std::uint16_t>(out);
        }
      }
    }
}

int SnowMap::ListCount() { return M().listCount; }
float SnowMap::ListValue(int i) { return i >= 0 && i < kListSize ? M().list[i].value : 0.0f; }
TW3DLandscapeBlock* SnowMap::ListBlock(int i) { return i >= 0 && i < kListSize ? M().list[i].block : nullptr; }
void SnowMap::SetRebuildFunction(RebuildFn fn) { M().rebuild = fn != nullptr ? fn : DefaultRebuild; }
const std::uint8_t* SnowMap::NoiseImage() { return M().noise; }
const std::uint8_t* SnowMap::WhiteImage() { return M().white; }

namespace TW3DLandscape {

void ResetCaches() {
  Module& m = M();
  // Listed blocks are dropped without a rebuild, unlike the flush in CollectChangedBlocks.
  for (auto& e : m.list) e = Entry{0.0f, nullptr};
  m.listCount = 0;
  if (m.current != nullptr) ClearMap(m.current);
}

float SampleGrid128(const SnowMap* map, const TW3DVector& position) {
  return SnowMap::Sample(map, position.x, position.z);
}

}  // namespace TW3DLandscape

// Load finds values by offset, so this order must match it: the 17,409 floats fill 69,636 bytes
// and the ring follows.
void SnowMap::Save(const SnowMap* map, std::vector<std::uint8_t>* out) {
  const auto put = [out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  const auto putFloat = [&put](float f) { put(std::bit_cast<std::uint32_t>(f)); };
  for (int i = 0; i < kGrid * kGrid; ++i) putFloat(map != nullptr ? map->depth[i] : 0.0f);
  for (int i = 0; i < kBlocks * kBlocks; ++i) putFloat(map != nullptr ? map->change[i] : 0.0f);
  putFloat(map != nullptr ? map->meltTime : 0.0f);
  put(map != nullptr ? static_cast<std::uint32_t>(map->meltRing) : 0u);
}

bool SnowMap::Load(SnowMap* map, const std::uint8_t* data, std::size_t size) {
  TW3DLandscape::ResetCaches();
  if (data == nullptr || size < kSavedBytes) return false;
  const auto get = [data](std::size_t at) {
    return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
           static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
  };
  constexpr int kFloats = kGrid * kGrid + kBlocks * kBlocks + 1;
  // Everything is checked before the first write, so bad bytes cannot leave a half-loaded map.
  for (int i = 0; i < kFloats; ++i)
    if (!std::isfinite(std::bit_cast<float>(get(static_cast<std::size_t>(i) * 4)))) return false;
  const std::uint32_t ring = get(static_cast<std::size_t>(kFloats) * 4);
  // The ring is compared unsigned, so a negative saved value fails here as well.
  if (ring > 7) return false;
  if (map == nullptr) return true;
  for (int i = 0; i < kGrid * kGrid; ++i) map->depth[i] = std::bit_cast<float>(get(static_cast<std::size_t>(i) * 4));
  for (int i = 0; i < kBlocks * kBlocks; ++i)
    map->change[i] = std::bit_cast<float>(get(static_cast<std::size_t>(kGrid * kGrid + i) * 4));
  map->meltTime = std::bit_cast<float>(get(static_cast<std::size_t>(kFloats - 1) * 4));
  map->meltRing = static_cast<std::int32_t>(ring);
  return true;
}
