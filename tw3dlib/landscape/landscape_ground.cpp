// The ground of a landscape file: the height shaping that makes a clean
// shore, the blocks that exist, the cell splits and the terrain flags (water,
// coast, open sea, still and coastal water, the sound kinds of the land).
#include "tw3dlib/landscape/landscape_ground.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace TW3DGround {

namespace {

constexpr int kN = kCells;
constexpr int kWork = (kN + 1) * (kN + 1);

inline int At(int x, int z) { return x * kN + z; }

void ZeroBorders(std::vector<std::uint8_t>& h) {
  for (int i = 0; i < kN; ++i) h[At(0, i)] = h[At(kN - 1, i)] = h[At(i, 0)] = h[At(i, kN - 1)] = 0;
}

// For every cell that `test` picks, `apply` each of its corners on the map
// (corners beyond 511 are left alone).
template <class Test, class Apply>
void ForCellCorners(std::vector<std::uint8_t>& h, Test test, Apply apply) {
  for (int x = 0; x < kN; ++x)
    for (int z = 0; z < kN; ++z) {
      const std::uint8_t c[4] = {h[At(x, z)], h[At(x, z + 1)], h[At(x + 1, z)], h[At(x + 1, z + 1)]};
      if (!test(x, z, c)) continue;
      apply(h[At(x, z)]);
      if (z + 1 < kN) apply(h[At(x, z + 1)]);
      if (x + 1 < kN) apply(h[At(x + 1, z)]);
      if (x + 1 < kN && z + 1 < kN) apply(h[At(x + 1, z + 1)]);
    }
}

void ShapeHeights(std::vector<std::uint8_t>& h, const std::vector<std::uint8_t>& mask) {
  for (int bx = 0; bx < kBlocksPerSide; ++bx)
    for (int bz = 0; bz < kBlocksPerSide; ++bz)
      if (mask[bx * kBlocksPerSide + bz] == 0)
        for (int r = 0; r < 16; ++r) std::memset(&h[At(16 * bx + r, 16 * bz)], 0, 16);
  ZeroBorders(h);
  for (int i = 0; i < kN * kN; ++i)
    if (h[i] < 4) h[i] = 0;
  // The sea and the land's edge: no cell that touches the sea rises above 4.
  ForCellCorners(
      h,
      [](int x, int z, const std::uint8_t* c) {
        return x == 0 || z == 0 || x == kN - 1 || z == kN - 1 || c[0] <= 3 || c[1] <= 3 || c[2] <= 3 || c[3] <= 3;
      },
      [](std::uint8_t& v) {
        if (v > 4) v = 4;
      });
  // A shore ramp: 4 next to 3, 3 next to 2, 2 next to 1.
  for (int n = 4; n >= 2; --n)
    ForCellCorners(
        h, [n](int, int, const std::uint8_t* c) { return c[0] == n || c[1] == n || c[2] == n || c[3] == n; },
        [n](std::uint8_t& v) {
          if (v < n - 1) v = static_cast<std::uint8_t>(n - 1);
        });
  ZeroBorders(h);
}

bool AreaAllZero(const std::vector<std::uint8_t>& h, int bx, int bz) {
  for (int r = 0; r <= 16; ++r)
    for (int c = 0; c <= 16; ++c)
      if (h[At(16 * bx + r, 16 * bz + c)] != 0) return false;
  return true;
}

// The terrain bits (water, coast, kind) of every stored corner, worked out on
// one 513 x 513 map.
class TerrainMap {
 public:
  explicit TerrainMap(const Ground& g) : g_(g), bits_(kWork, 0), stored_(kWork, 0) {
    for (int bx = 0; bx < kBlocksPerSide; ++bx)
      for (int bz = 0; bz < kBlocksPerSide; ++bz) {
        if (g.blockIndex[bx * kBlocksPerSide + bz] == 0) continue;
        for (int r = 0; r <= 16; ++r)
          for (int c = 0; c <= 16; ++c) stored_[Index(16 * bx + r, 16 * bz + c)] = 1;
      }
  }

  void Run(const std::vector<std::uint16_t>& countryFlags, const std::vector<std::uint8_t>& sound) {
    ForStored([&](int x, int z, std::uint16_t& f) {
      f = countryFlags[static_cast<std::size_t>(Index(x, z))];
      const bool inner = x >= 1 && x <= kN - 2 && z >= 1 && z <= kN - 2;
      const bool edge = x == 0 || z == 0 || x == kN - 1 || z == kN - 1;
      if (inner) {
        f = Height(x, z) <= 2 ? static_cast<std::uint16_t>((f & ~0x3420) | 0x810)
                              : static_cast<std::uint16_t>(f & ~kKindMask);
      } else if (edge) {
        f = static_cast<std::uint16_t>((f | kWater) & ~kCoast);
      }
    });
    ForStored([&](int x, int z, std::uint16_t& f) {
      if (Height(x, z) > 1 && (f & kWater) != 0) f = static_cast<std::uint16_t>((f & ~kWater) | kCoast);
    });
    // Open sea: height-0 corners joined to the map's edge or to a missing block.
    Flood([&](int x, int z) { return Height(x, z) == 0 && Kind(x, z) != kOpenSea; },
          [&](int nx, int nz) { return !g_.HasCell(nx, nz) || Kind(nx, nz) == kOpenSea; }, kOpenSea);
    // Coastal water: still water joined to the open sea or to the map's edge.
    Flood([&](int x, int z) { return Kind(x, z) == kStillWater; },
          [&](int nx, int nz) {
            return !g_.HasCell(nx, nz) || Kind(nx, nz) == kOpenSea || Kind(nx, nz) == kCoastalWater;
          },
          kCoastalWater);
    if (!sound.empty()) {
      const std::vector<std::uint8_t> w = WorkingCopy(sound);
      ForStored([&](int x, int z, std::uint16_t& f) {
        if ((f & kKindMask) == 0) f = static_cast<std::uint16_t>(f | (w[At(x, z)] & 15) << kKindShift);
      });
    }
  }

  // The bits of each stored corner (country and terrain).
  std::vector<std::uint16_t> Take() { return std::move(bits_); }

 private:
  static int Index(int x, int z) { return x * (kN + 1) + z; }
  int Height(int x, int z) const { return g_.heights[static_cast<std::size_t>(At(x, z))]; }
  int Kind(int x, int z) const { return (bits_[Index(x, z)] & kKindMask) >> kKindShift; }
  void SetKind(int x, int z, int kind) {
    std::uint16_t& f = bits_[Index(x, z)];
    f = static_cast<std::uint16_t>((f & ~kKindMask) | kind << kKindShift);
  }

  template <class Fn>
  void ForStored(Fn fn) {
    for (int x = 0; x <= kN; ++x)
      for (int z = 0; z <= kN; ++z)
        if (stored_[Index(x, z)]) fn(x, z, bits_[Index(x, z)]);
  }

  // Repeats "a corner that `candidate` picks takes `kind` when one of its
  // four neighbours `spreads`" until nothing changes. The change only ever
  // spreads, so a queue reaches the same end as repeated sweeps.
  template <class Candidate, class Spreads>
  void Flood(Candidate candidate, Spreads spreads, int kind) {
    static constexpr int kStep[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    std::deque<int> queue;
    auto touches = [&](int x, int z) {
      for (const auto& d : kStep)
        if (spreads(x + d[0], z + d[1])) return true;
      return false;
    };
    ForStored([&](int x, int z, std::uint16_t&) {
      if (candidate(x, z) && touches(x, z)) {
        SetKind(x, z, kind);
        queue.push_back(Index(x, z));
      }
    });
    while (!queue.empty()) {
      const int i = queue.front();
      queue.pop_front();
      const int x = i / (kN + 1), z = i % (kN + 1);
      for (const auto& d : kStep) {
        const int nx = x + d[0], nz = z + d[1];
        if (nx < 0 || nz < 0 || nx > kN || nz > kN || !stored_[Index(nx, nz)]) continue;
        if (!candidate(nx, nz)) continue;
        SetKind(nx, nz, kind);
        queue.push_back(Index(nx, nz));
      }
    }
  }

  const Ground& g_;
  std::vector<std::uint16_t> bits_;
  std::vector<std::uint8_t> stored_;
};

}  // namespace

std::vector<std::uint8_t> WorkingCopy(const std::vector<std::uint8_t>& map) {
  std::vector<std::uint8_t> w(kWork, 0);
  if (!map.empty()) std::memcpy(w.data(), map.data(), TW3DLandscapeFormat::kMapBytes);
  return w;
}

bool SplitsCell(int h00, int h01, int h10, int h11) {
  const int sa1 = h00 + h01 + h11, sa2 = h00 + h10 + h11;  // the two triangles of diagonal C00-C11
  const int sb1 = h00 + h01 + h10, sb2 = h01 + h10 + h11;  // those of diagonal C01-C10
  int votesB = 0;
  if (!(std::min(sa1, sa2) < std::min(sb1, sb2))) ++votesB;
  if (!(std::max(sa1, sa2) > std::max(sb1, sb2))) ++votesB;
  return votesB == 2;
}

int IntegerHeight(int h00, int h01, int h10, int h11, bool split, std::uint32_t lowX, std::uint32_t lowZ) {
  if (h00 <= 4) {
    // Near the sea, shallow corners count as the sea floor.
    if (h00 <= 3) h00 = 0;
    if (h01 <= 3) h01 = 0;
    if (h10 <= 3) h10 = 0;
    if (h11 <= 3) h11 = 0;
  }
  if (split) {
    if (lowX + lowZ > 65535)
      h00 = h10 + h01 - h11;
    else
      h11 = h10 + h01 - h00;
  } else {
    if (lowZ < lowX)
      h01 = h00 + h11 - h10;
    else
      h10 = h00 + h11 - h01;
  }
  const int fx = static_cast<int>(lowX >> 8), fz = static_cast<int>(lowZ >> 8);
  const int a = fz * (h01 - h00) + 256 * h00;
  const int b = fz * (h11 - h10) + 256 * h10;
  return (((b - a) * fx) >> 8) + a;
}

void Build(const TW3DLandscapeFileData& file, Ground* out) {
  Ground& g = *out;
  g = Ground{};
  g.fileFlags[0] = file.flags[0];
  g.fileFlags[1] = file.flags[1];
  g.heights = WorkingCopy(file.heights);
  ShapeHeights(g.heights, file.mask);
  // The blocks: every masked block with some height, in table order; 255 at most.
  for (int b = 0; b < kBlocksPerSide * kBlocksPerSide && g.blockCount < kMaxBlocks; ++b) {
    if (file.mask[b] == 0 || AreaAllZero(g.heights, b / kBlocksPerSide, b % kBlocksPerSide)) continue;
    g.blockIndex[b] = static_cast<std::uint8_t>(g.blockCount++);
  }
  // The country of every stored corner: only 4 bits hold it, so anything the
  // country tables do not cover is country 0.
  const int highest = static_cast<int>(file.countryCount) - 1;
  const std::vector<std::uint8_t> country = WorkingCopy(file.country);
  std::vector<std::uint16_t> countryFlags(kWork, 0);
  for (int x = 0; x <= kN; ++x)
    for (int z = 0; z <= kN; ++z) {
      const int k = country[static_cast<std::size_t>(At(x, z))];
      countryFlags[static_cast<std::size_t>(x * (kN + 1) + z)] = static_cast<std::uint16_t>(k > highest || k > 15 ? 0 : k);
    }
  TerrainMap terrain(g);
  terrain.Run(countryFlags, file.sound);
  g.flags = terrain.Take();
  // The split and all-zero flags of every cell's first corner.
  for (int x = 0; x < kN; ++x)
    for (int z = 0; z < kN; ++z) {
      if (!g.HasCell(x, z)) continue;
      const int h00 = g.HeightAt(x, z), h01 = g.HeightAt(x, z + 1), h10 = g.HeightAt(x + 1, z),
                h11 = g.HeightAt(x + 1, z + 1);
      std::uint16_t& f = g.flags[static_cast<std::size_t>(x * (kN + 1) + z)];
      if (SplitsCell(h00, h01, h10, h11)) f |= kSplit;
      if (h00 == 0 && h01 == 0 && h10 == 0 && h11 == 0) f |= kAllZero;
    }
}

float HeightAt(const Ground& ground, std::int32_t x, std::int32_t z, float heightScale) {
  const int cx = static_cast<std::int16_t>(static_cast<std::uint32_t>(x) >> 16);
  const int cz = static_cast<std::int16_t>(static_cast<std::uint32_t>(z) >> 16);
  if (!ground.HasCell(cx, cz)) return 0.0f;
  const std::uint32_t lowX = static_cast<std::uint32_t>(x) & 0xFFFFu, lowZ = static_cast<std::uint32_t>(z) & 0xFFFFu;
  const int h = IntegerHeight(ground.HeightAt(cx, cz), ground.HeightAt(cx, cz + 1), ground.HeightAt(cx + 1, cz),
                              ground.HeightAt(cx + 1, cz + 1), (ground.FlagsAt(cx, cz) & kSplit) != 0, lowX, lowZ);
  return static_cast<float>(h) * heightScale / 256.0f;
}

}  // namespace TW3DGround
