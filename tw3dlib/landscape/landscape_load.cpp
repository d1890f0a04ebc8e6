// Reading a segmented landscape file into blocks: the height shaping that
// makes a clean shore, the block records, and the terrain flags (water,
// coast, open sea, still and coastal water, the sound kinds of the land).
#include <cctype>
#include <cstring>
#include <deque>
#include <vector>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_file.h"
#include "tw3dlib/landscape/landscape_state.h"
#include "tw3dlib/landscape/landscape_tables.h"
#include "tw3dlib/landscape/landscape_textures.h"
#include "tw3dlib/options/graphics_options.h"
#include "twfile/tw_file.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

using tw3dlandscape::S;
namespace F = TW3DCornerFlags;

constexpr int kN = 512;
constexpr int kWork = 513 * 513;

// A working copy: 513 x 513 zero bytes with the file's 512-wide rows copied
// in at stride 512, so a corner one past column 511 reads the first byte of
// the next row and the corners of row 512 read 0 (the blocks at the far
// edges store exactly these values).
std::vector<std::uint8_t> WorkingCopy(const std::vector<std::uint8_t>& map) {
  std::vector<std::uint8_t> w(kWork, 0);
  if (!map.empty()) std::memcpy(w.data(), map.data(), TW3DLandscapeFormat::kMapBytes);
  return w;
}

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
  for (int bx = 0; bx < 32; ++bx)
    for (int bz = 0; bz < 32; ++bz)
      if (mask[bx * 32 + bz] == 0)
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

void BuildBlocks(const TW3DLandscapeFileData& file, const std::vector<std::uint8_t>& h,
                 const std::vector<std::uint8_t>& light, const std::vector<std::uint8_t>& country) {
  auto& s = S();
  const int highest = TW3DLandscape::HighestCountry();
  const bool ownTextures = TW3DOptions().singleLayerLand == 0;
  for (int bx = 0; bx < 32; ++bx)
    for (int bz = 0; bz < 32; ++bz) {
      if (file.mask[bx * 32 + bz] == 0 || AreaAllZero(h, bx, bz)) continue;
      if (s.blockCount >= TW3DLandscape::kMaxBlocks) return;  // 255 blocks: the rest read as absent
      auto* block = static_cast<TW3DLandscapeBlock*>(TW3DMem::Alloc(sizeof(TW3DLandscapeBlock)));
      if (block == nullptr) return;
      std::memset(static_cast<void*>(block), 0, sizeof(TW3DLandscapeBlock));
      block->number = s.blockCount;
      block->worldX = 160.0f * static_cast<float>(bx);
      block->worldZ = 160.0f * static_cast<float>(bz);
      block->blockX = bx;
      block->blockZ = bz;
      s.index[bx * 32 + bz] = static_cast<std::uint8_t>(block->number);
      s.blocks[block->number] = block;
      if (ownTextures) TW3DLandscape::CreateBlockTexture(block);
      int highestCorner = 0;
      for (int r = 0; r <= 16; ++r)
        for (int c = 0; c <= 16; ++c) {
          const int i = At(16 * bx + r, 16 * bz + c);
          TW3DLandscapeCorner* corner = block->Corner(r, c);
          corner->height = h[i];
          // Only 4 bits hold the country: anything the tables do not cover is country 0.
          const int k = country[i];
          corner->flags = static_cast<std::uint16_t>(k > highest || k > 15 ? 0 : k);
          corner->light = corner->light2 = light[i] < 48 ? 48 : light[i];
          if (h[i] > highestCorner) highestCorner = h[i];
        }
      for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
          TW3DLandscapeCorner* c00 = block->Corner(r, c);
          TW3DLandscape::ChooseCellSplit(c00);
          if (c00[0].height == 0 && c00[1].height == 0 && c00[17].height == 0 && c00[18].height == 0)
            c00->flags |= F::kAllZero;
        }
      block->heightExtent = highestCorner;
      ++s.blockCount;
    }
}

// The terrain bits (water, coast, kind) of every stored corner, worked out on
// one 513 x 513 map and merged into every copy of each corner.
class TerrainMap {
 public:
  explicit TerrainMap(const std::vector<std::uint8_t>& heights) : h_(heights), bits_(kWork, 0), stored_(kWork, 0) {
    for (int b = 1; b < S().blockCount; ++b) {
      const TW3DLandscapeBlock* block = S().blocks[b];
      if (block == nullptr) continue;
      for (int r = 0; r <= 16; ++r)
        for (int c = 0; c <= 16; ++c) stored_[Index(16 * block->blockX + r, 16 * block->blockZ + c)] = 1;
    }
  }

  void Run(const std::vector<std::uint8_t>& sound) {
    ForStored([&](int x, int z, std::uint16_t& f) {
      const bool inner = x >= 1 && x <= 510 && z >= 1 && z <= 510;
      const bool edge = x == 0 || z == 0 || x == 511 || z == 511;
      if (inner) {
        f = Height(x, z) <= 2 ? static_cast<std::uint16_t>((f & ~0x3420) | 0x810)
                              : static_cast<std::uint16_t>(f & ~F::kKindMask);
      } else if (edge) {
        f = static_cast<std::uint16_t>((f | F::kWater) & ~F::kCoast);
      }
    });
    ForStored([&](int x, int z, std::uint16_t& f) {
      if (Height(x, z) > 1 && (f & F::kWater) != 0) f = static_cast<std::uint16_t>((f & ~F::kWater) | F::kCoast);
    });
    // Open sea: height-0 corners joined to the map's edge or to a missing block.
    Flood([&](int x, int z) { return Height(x, z) == 0 && Kind(x, z) != F::kOpenSea; },
          [&](int nx, int nz) { return !OnMapInBlock(nx, nz) || Kind(nx, nz) == F::kOpenSea; }, F::kOpenSea);
    // Coastal water: still water joined to the open sea or to the map's edge.
    Flood([&](int x, int z) { return Kind(x, z) == F::kStillWater; },
          [&](int nx, int nz) {
            return !OnMapInBlock(nx, nz) || Kind(nx, nz) == F::kOpenSea || Kind(nx, nz) == F::kCoastalWater;
          },
          F::kCoastalWater);
    if (!sound.empty()) {
      const std::vector<std::uint8_t> w = WorkingCopy(sound);
      ForStored([&](int x, int z, std::uint16_t& f) {
        if ((f & F::kKindMask) == 0) f = static_cast<std::uint16_t>(f | (w[At(x, z)] & 15) << F::kKindShift);
      });
    }
  }

  void WriteBack() const {
    constexpr std::uint16_t kBits = F::kWater | F::kCoast | F::kKindMask;
    for (int b = 1; b < S().blockCount; ++b) {
      TW3DLandscapeBlock* block = S().blocks[b];
      if (block == nullptr) continue;
      for (int r = 0; r <= 16; ++r)
        for (int c = 0; c <= 16; ++c) {
          TW3DLandscapeCorner* corner = block->Corner(r, c);
          corner->flags = static_cast<std::uint16_t>((corner->flags & ~kBits) |
                                                     bits_[Index(16 * block->blockX + r, 16 * block->blockZ + c)]);
        }
    }
  }

 private:
  static int Index(int x, int z) { return x * 513 + z; }
  int Height(int x, int z) const { return h_[At(x, z)]; }
  int Kind(int x, int z) const { return (bits_[Index(x, z)] & F::kKindMask) >> F::kKindShift; }
  void SetKind(int x, int z, int kind) {
    std::uint16_t& f = bits_[Index(x, z)];
    f = static_cast<std::uint16_t>((f & ~F::kKindMask) | kind << F::kKindShift);
  }
  static bool OnMapInBlock(int x, int z) { return tw3dlandscape::BlockOfCell(x, z) != nullptr; }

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
      const int x = i / 513, z = i % 513;
      for (const auto& d : kStep) {
        const int nx = x + d[0], nz = z + d[1];
        if (nx < 0 || nz < 0 || nx > kN || nz > kN || !stored_[Index(nx, nz)]) continue;
        if (!candidate(nx, nz)) continue;
        SetKind(nx, nz, kind);
        queue.push_back(Index(nx, nz));
      }
    }
  }

  const std::vector<std::uint8_t>& h_;
  std::vector<std::uint16_t> bits_;
  std::vector<std::uint8_t> stored_;
};

bool EndsInLnd(const char* name) {
  const std::size_t n = std::strlen(name);
  if (n < 3) return false;
  return std::tolower(static_cast<unsigned char>(name[n - 3])) == 'l' &&
         std::tolower(static_cast<unsigned char>(name[n - 2])) == 'n' &&
         std::tolower(static_cast<unsigned char>(name[n - 1])) == 'd';
}

int Refuse(const std::string& reason) {
  S().lastError = reason;
  DebugPrintf("TW3DLandscape::Load: %s\n", reason.c_str());
  TW3DLandscape::InitData();
  return 0;
}

}  // namespace

namespace TW3DLandscape {

int IsImageFileName() { return EndsInLnd(GetFileName()) ? 1 : 0; }

int Load() {
  auto& s = S();
  s.lastError.clear();
  const char* name = GetFileName();
  if (IsImageFileName() != 0) {
    if (s.imageLoader == nullptr) return Refuse("no image-file reader for this landscape");
    const int ok = s.imageLoader(name);
    s.loaded = ok != 0;
    return ok != 0 ? 1 : 0;
  }
  TW3DOptions().singleLayerLand = 0;
  InitData();
  TW3DLandscapeFileData file;
  {
    TWReleasedFile f;
    if (f.SetName(name) != TW_OK || f.Open(TW_FILE_READ_ONLY) != TW_OK)
      return Refuse(std::string("cannot open landscape file ") + name);
    std::string error;
    const bool ok = ReadLandscapeFile(f, &file, &error);
    f.Close();
    if (!ok) return Refuse(error);
  }
  s.fileFlags[0] = file.flags[0];
  s.fileFlags[1] = file.flags[1];

  std::vector<std::uint8_t> heights = WorkingCopy(file.heights);
  ShapeHeights(heights, file.mask);
  LoadNoiseMap(file.noise.data());
  if (!LoadCountryTables(file.countries.data(), static_cast<std::uint32_t>(file.countries.size())) ||
      !LoadMaterialTextures(file.materials.data(), static_cast<std::uint32_t>(file.materials.size())))
    return Refuse("the texture tables could not be kept");
  PrepareShadingMap(file.bump.data());

  BuildBlocks(file, heights, WorkingCopy(file.light), WorkingCopy(file.country));
  DebugPrintf("Count mat = %d\n", MaterialCount());
  TerrainMap terrain(heights);
  terrain.Run(file.sound);
  terrain.WriteBack();
  s.loaded = 1;
  return 1;
}

}  // namespace TW3DLandscape
