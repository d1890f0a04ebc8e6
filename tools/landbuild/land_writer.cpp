/*
 * Builds an island landscape from a seed and writes landscapes out as files made of named
 * segments. MakeIsland shapes the heights first, coast, then ponds, then terraces, and only then
 * derives the mask, light and sound from them, so those steps must keep their order. Encode turns
 * a finished Landscape into a list of segments, and WriteSegments puts such a list into a file.
 * The randomness comes from hashing coordinates with a seed, with no generator state, so a cell's
 * value does not depend on the order in which cells are visited.
 */
#include "tools/landbuild/land_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tw3dlib/landscape/landscape_file.h"
#include "twfile/tw_file.h"

namespace landbuild {

namespace {

using namespace TW3DLandscapeFormat;

// Low byte first whatever the machine's own byte order: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A 32-bit integer hash: the same on every machine.
std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
  // The products are taken before the xors, and unsigned overflow simply wraps, so any input is
  // valid, including negative coordinates cast to unsigned.
  std::uint32_t h = seed * 0x9E3779B9u ^ a * 0x85EBCA6Bu ^ b * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// Dropping the low 8 bits leaves 24, which a float holds exactly, so the result runs from 0 to
// just under 1. Converting all 32 bits could round up to 1.0.
float Unit(std::uint32_t h) { return static_cast<float>(h >> 8) / 16777216.0f; }

// Smooth value noise in 0..1 with a lattice of `cell` units; only + - x / so
// every machine computes the same floats.
float ValueNoise(float x, float z, float cell, std::uint32_t seed) {
  const float gx = x / cell, gz = z / cell;
  // Floor rather than a plain cast keeps the lattice even below zero: -0.5 with cell 1 lies in
  // lattice cell -1 at fraction 0.5.
  const float fx0 = std::floor(gx), fz0 = std::floor(gz);
  const auto ix = static_cast<std::int32_t>(fx0), iz = static_cast<std::int32_t>(fz0);
  float fx = gx - fx0, fz = gz - fz0;
  // Eases the fraction so the slope is zero at the lattice lines and no creases show there: 0.25
  // becomes 0.15625, while 0 and 1 stay put.
  fx = fx * fx * (3.0f - 2.0f * fx);
  fz = fz * fz * (3.0f - 2.0f * fz);
  const auto at = [seed](std::int32_t a, std::int32_t b) {
    return Unit(Hash(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), seed));
  };
  const float top = at(ix, iz) + (at(ix, iz + 1) - at(ix, iz)) * fz;
  const float bottom = at(ix + 1, iz) + (at(ix + 1, iz + 1) - at(ix + 1, iz)) * fz;
  return top + (bottom - top) * fx;
}

// Four octaves with cells 64, 32, 16 and 8 and weights 0.5, 0.25, 0.125 and 0.0625. The weights
// add up to 0.9375, so the final division brings the range back to 0..1. Each octave has its own
// seed, or their lattices would repeat the same values.
float Fractal(float x, float z, std::uint32_t seed) {
  float sum = 0.0f, weight = 0.5f, cell = 64.0f;
  for (int octave = 0; octave < 4; ++octave) {
    sum += ValueNoise(x, z, cell, seed + static_cast<std::uint32_t>(octave)) * weight;
    weight *= 0.5f;
    cell *= 0.5f;
  }
  return sum / 0.9375f;
}

// Nothing is masked here: each channel must already be 0..31, or its bits spill into the
// neighbouring channel.
std::uint16_t Rgb555(int r, int g, int b) { return static_cast<std::uint16_t>(r << 10 | g << 5 | b); }

// Altitude bands of a country table: {first altitude, material}.
struct Band {
  int from;
  int material;
};

// The bands must be non-empty and in ascending order. A band lasts until the next one's first
// altitude, and the last runs to 255.
CountryTable MakeCountry(std::initializer_list<Band> bands) {
  CountryTable t;
  const std::vector<Band> list(bands);
  for (int a = 0; a < 256; ++a) {
    std::size_t i = 0;
    while (i + 1 < list.size() && a >= list[i + 1].from) ++i;
    const int here = list[i].material;
    // The last 16 altitudes of a band blend into the next one.
    int next = here, blend = 256;
    if (i + 1 < list.size() && a >= list[i + 1].from - 16) {
      next = list[i + 1].material;
      // Falls from 256, all of the current material, to 16 just below the next band. With bands at
      // 14 and 34, altitude 18 gives 256, 26 gives 128 and 33 gives 16. A band shorter than 16
      // starts already mixed: with bands at 0 and 14, altitude 0 gives 224.
      blend = (list[i + 1].from - a) * 16;
    }
    t.entry[a][0] = here;  // material A, weighted by blend
    t.entry[a][1] = next;  // material B
    t.entry[a][2] = blend;
  }
  return t;
}

}  // namespace

// Gives the fixed-size maps their full length, so that they can be indexed at once. Countries,
// materials and sound are not filled here.
Landscape Landscape::Empty() {
  Landscape land;
  land.mask.assign(kMaskBytes, 0);
  land.heights.assign(kMapBytes, 0);
  land.light.assign(kMapBytes, 0);
  land.country.assign(kMapBytes, 0);
  land.noise.assign(kPictureBytes, 0);
  land.bump.assign(kPictureBytes, 0);
  return land;
}

// Marks each block of 16 by 16 cells that holds any non-zero height: cell (300, 40) sets byte 18 *
// 32 + 2 = 578. Marks are only set, never cleared, so heights must be final before the call.
void Landscape::MaskLand() {
  for (int x = 0; x < 512; ++x)
    for (int z = 0; z < 512; ++z)
      if (heights[static_cast<std::size_t>(x) * 512 + z] != 0) mask[(x >> 4) * 32 + (z >> 4)] = 1;
}

std::vector<Segment> Encode(const Landscape& land) {
  std::vector<Segment> out;
  out.push_back({kMaskSegment, land.mask});
  out.push_back({kHeightSegment, land.heights});
  out.push_back({kLightSegment, land.light});
  out.push_back({kCountrySegment, land.country});
  out.push_back({kNoiseSegment, land.noise});
  Segment countries{kCountriesSegment, {}};
  // The tables follow two 32-bit words, their count and a zero. The materials segment below starts
  // with a 16-bit count instead.
  PutU32(countries.data, static_cast<std::uint32_t>(land.countries.size()));
  PutU32(countries.data, 0);
  for (const CountryTable& t : land.countries) {
    PutU32(countries.data, t.header);
    for (const auto& e : t.entry)
      for (std::int32_t v : e) PutU32(countries.data, static_cast<std::uint32_t>(v));
  }
  out.push_back(std::move(countries));
  Segment materials{kMaterialsSegment, {}};
  PutU16(materials.data, static_cast<std::uint16_t>(land.materials.size()));
  for (const Material& m : land.materials) {
    PutU16(materials.data, m.codeWord);
    // Writes exactly 65536 texels, padding a short material with zeros and cutting a long one, so
    // each material takes 131074 bytes with its code word and the next one starts at a fixed
    // distance.
    for (int i = 0; i < 256 * 256; ++i)
      PutU16(materials.data, i < static_cast<int>(m.texels.size()) ? m.texels[static_cast<std::size_t>(i)] : 0);
  }
  out.push_back(std::move(materials));
  out.push_back({kBumpSegment, land.bump});
  // Flags and sound are optional: without them the segment is left out altogether, not written
  // empty.
  if (land.hasFlags) {
    Segment flags{kFlagsSegment, {}};
    PutU32(flags.data, land.flags[0]);
    PutU32(flags.data, land.flags[1]);
    out.push_back(std::move(flags));
  }
  if (!land.sound.empty()) out.push_back({kSoundSegment, land.sound});
  return out;
}

// Stops at the first failure and returns false, with the reason in `error` unless that is null. A
// file already begun is closed but not removed here.
bool WriteSegments(const char* path, const std::vector<Segment>& segments, std::string* error) {
  TWFile file;
  if (file.SetName(path) != TW_OK || file.Open(TW_FILE_NEW) != TW_OK) {
    if (error != nullptr) *error = std::string("cannot create ") + path;
    return false;
  }
  for (const Segment& s : segments) {
    TWFileSegmentInfo info;
    std::strncpy(info.Name, s.name.c_str(), sizeof info.Name - 1);
    info.Size = static_cast<std::uint32_t>(s.data.size());
    // The segment info only borrows the bytes, so `segments` must stay alive and unchanged during
    // the write. The cast is there because Data is not a pointer to const.
    info.Data = const_cast<std::uint8_t*>(s.data.data());
    if (file.WriteSegment(&info) != TW_OK) {
      if (error != nullptr) *error = "cannot write segment " + s.name;
      file.Close();
      return false;
    }
  }
  // A failed close counts as a failed write, even when every segment went through.
  if (file.Close() != TW_OK) {
    if (error != nullptr) *error = std::string("cannot close ") + path;
    return false;
  }
  return true;
}

bool Write(const char* path, const Landscape& land, std::string* error) {
  return WriteSegments(path, Encode(land), error);
}

// A flat colour with grain. One offset of -2..2 is added to all three channels, so the grain
// changes brightness rather than hue, except where a channel is clamped at 0 or 31.
Material MakeMaterial(std::uint16_t rgb555, std::uint32_t seed) {
  Material m;
  m.codeWord = rgb555;
  m.texels.resize(256 * 256);
  const int r = rgb555 >> 10 & 31, g = rgb555 >> 5 & 31, b = rgb555 & 31;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const int grain =
          static_cast<int>(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) % 5) - 2;
      const auto c = [grain](int v) { return std::clamp(v + grain, 0, 31); };
      m.texels[static_cast<std::size_t>(y) * 256 + x] = Rgb555(c(r), c(g), c(b));
    }
  return m;
}

namespace {

// Value noise that repeats every 256 texels (a material covers one block and
// meets itself at the block's edges).
float TiledNoise(int x, int y, int cell, std::uint32_t seed) {
  // `cell` must divide 256 and the coordinates must not be negative. With cell 64 there are 4
  // lattice points a side; at x = 255 the right neighbour is point 4, which wraps to point 0, the
  // same one that x = 0 starts from.
  const int n = 256 / cell;
  const int cx = x / cell, cy = y / cell;
  float fx = static_cast<float>(x % cell) / static_cast<float>(cell);
  float fy = static_cast<float>(y % cell) / static_cast<float>(cell);
  fx = fx * fx * (3.0f - 2.0f * fx);
  fy = fy * fy * (3.0f - 2.0f * fy);
  const auto at = [&](int a, int b) {
    return Unit(Hash(static_cast<std::uint32_t>(a % n), static_cast<std::uint32_t>(b % n), seed));
  };
  const float top = at(cx, cy) + (at(cx + 1, cy) - at(cx, cy)) * fx;
  const float bottom = at(cx, cy + 1) + (at(cx + 1, cy + 1) - at(cx, cy + 1)) * fx;
  return top + (bottom - top) * fy;
}

float TiledFractal(int x, int y, std::uint32_t seed) {
  // The weights 8, 4, 2 and 1 add up to 15, so the result stays in 0..1.
  return (TiledNoise(x, y, 64, seed) * 8 + TiledNoise(x, y, 32, seed + 1) * 4 + TiledNoise(x, y, 16, seed + 2) * 2 +
          TiledNoise(x, y, 8, seed + 3)) /
         15.0f;
}

}  // namespace

// Each texel is the kind's base colour times `light` plus `tint`, clamped to 0..31. The code word
// becomes the average colour of the finished texels.
Material MakePatternMaterial(MaterialKind kind, std::uint32_t seed) {
  struct Look {
    float r, g, b;  // base colour, 0..31
  };
  // Indexed by the kind's number, so the rows must keep MaterialKind's order, and a new kind needs
  // a row here as well as a case below.
  static const Look kLooks[] = {{27, 24, 16}, {8, 19, 5}, {15, 14, 13}, {29, 30, 31}, {17, 12, 7}, {4, 11, 4}, {14, 19, 16}};
  const Look base = kLooks[static_cast<int>(kind)];
  Material m;
  m.texels.resize(256 * 256);
  float sum[3] = {0, 0, 0};
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float f = TiledFractal(x, y, seed);
      const float grain = Unit(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed + 5)) - 0.5f;
      float light = 1.0f, tint[3] = {0, 0, 0};
      switch (kind) {
        case MaterialKind::kSand:  // fine grain and long ripples
          // Rounding y down to a multiple of 4 makes the ripples in rows four texels deep. The
          // light stays within 0.85..1.15.
          light = 0.9f + 0.2f * TiledNoise(x, y / 4 * 4, 16, seed + 9) + 0.1f * grain;
          break;
        case MaterialKind::kGrass: {  // patches and short blades
          // Three rows share one hash, so a blade is a vertical run of three texels. About a fifth
          // of the runs are brightened and a tenth darkened.
          const float blade = Unit(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y / 3), seed + 11));
          light = 0.75f + 0.4f * f + (blade > 0.8f ? 0.2f : 0.0f) - (blade < 0.1f ? 0.2f : 0.0f);
          tint[0] = (f - 0.5f) * 6.0f;
          break;
        }
        case MaterialKind::kRock: {  // mottled, with dark cracks
          const float n = TiledNoise(x, y, 32, seed + 21);
          // Smooth noise passes through 0.5 along winding lines, so darkening the narrow range
          // around it draws thin cracks instead of spots.
          light = 0.7f + 0.5f * f + 0.1f * grain - (n > 0.48f && n < 0.52f ? 0.35f : 0.0f);
          break;
        }
        case MaterialKind::kSnow:
          light = 0.93f + 0.07f * f;
          tint[2] = (0.5f - f) * 3.0f;
          break;
        case MaterialKind::kSoil:  // clumps
          light = 0.7f + 0.5f * TiledNoise(x, y, 8, seed + 31) * f + 0.15f * grain;
          break;
        case MaterialKind::kForest:  // dark floor with leaf litter
          // `grain` runs from -0.5 to 0.5, so about 8 texels in 100 pass 0.42 and become litter,
          // brighter and redder than the floor.
          light = 0.7f + 0.5f * f + (grain > 0.42f ? 0.4f : 0.0f);
          tint[0] = grain > 0.42f ? 6.0f : 0.0f;
          break;
        case MaterialKind::kSeaFloor: {  // sand under water with light bands
          const float a = TiledNoise(x, y, 32, seed + 41), b = TiledNoise(x, y, 32, seed + 43);
          // Two independent noise fields are nearly equal only along curves, which gives thin
          // winding bands.
          light = 0.8f + 0.2f * f + (std::fabs(a - b) < 0.04f ? 0.3f : 0.0f);
          break;
        }
      }
      const int c[3] = {std::clamp(static_cast<int>(base.r * light + tint[0]), 0, 31),
                        std::clamp(static_cast<int>(base.g * light + tint[1]), 0, 31),
                        std::clamp(static_cast<int>(base.b * light + tint[2]), 0, 31)};
      for (int k = 0; k < 3; ++k) sum[k] += static_cast<float>(c[k]);
      m.texels[static_cast<std::size_t>(y) * 256 + x] = Rgb555(c[0], c[1], c[2]);
    }
  // A channel's sum is at most 31 * 65536, below 2 to the 24th, so the float sums of whole numbers
  // are exact.
  m.codeWord = Rgb555(static_cast<int>(sum[0] / 65536.0f), static_cast<int>(sum[1] / 65536.0f),
                      static_cast<int>(sum[2] / 65536.0f));
  return m;
}

// `radius` must be above zero, since the coast distance derived from it is a divisor. Ponds and
// terraces are applied in list order, each working on the heights left by those before.
Landscape MakeIsland(std::uint32_t seed, int radius, const std::vector<Pond>& ponds,
                     const std::vector<Terrace>& terraces) {
  Landscape land = Landscape::Empty();
  const float r0 = static_cast<float>(radius);
  for (int x = 0; x < 512; ++x)
    for (int z = 0; z < 512; ++z) {
      const float dx = static_cast<float>(x) - 256.0f, dz = static_cast<float>(z) - 256.0f;
      const float d = std::sqrt(dx * dx + dz * dz);
      // A ragged coast: the radius wanders with the direction.
      const float ux = d > 0.0f ? dx / d : 0.0f, uz = d > 0.0f ? dz / d : 0.0f;
      // The noise is sampled on a circle around the origin's direction, so the coast closes on
      // itself without a seam. The factor is 0.8..1, so radius 200 gives a coast 160 to 200 cells
      // out.
      const float edge = r0 * (0.8f + 0.2f * ValueNoise(ux * 8.0f + 8.0f, uz * 8.0f + 8.0f, 1.0f, seed + 101u));
      const float base = 1.0f - d / edge;
      if (base <= 0.0f) continue;
      const float peak = base * base * 150.0f + base * 20.0f;
      // Height 0 means sea, so the 3 keeps even the shore above it. The roughness shrinks with
      // `base` and can't cut holes near the coast; at the centre the height is 173, give or take
      // 20.
      const float h = 3.0f + peak + (Fractal(static_cast<float>(x), static_cast<float>(z), seed) - 0.5f) * 40.0f * base;
      land.Height(x, z) = static_cast<std::uint8_t>(std::clamp(static_cast<int>(h), 0, 255));
    }
  for (const Pond& pond : ponds) {
    // The banks rise 7 height steps a cell, gentle enough to walk (a cell
    // whose corners differ by more than 10 is too steep), until they meet
    // the land.
    constexpr float kBankRise = 7.0f;
    const int reach = pond.radius + 12;
    for (int x = std::max(0, pond.x - reach); x <= std::min(511, pond.x + reach); ++x)
      for (int z = std::max(0, pond.z - reach); z <= std::min(511, pond.z + reach); ++z) {
        const float dx = static_cast<float>(x - pond.x), dz = static_cast<float>(z - pond.z);
        const float out = std::sqrt(dx * dx + dz * dz) - static_cast<float>(pond.radius);
        const int bank = out <= 0.0f ? 0 : static_cast<int>(out * kBankRise);
        // Only ever lowers land, so overlapping ponds keep the deeper cut. Three cells out the
        // bank is 21 and cuts land of height 40; six cells out it is 42 and leaves it alone.
        if (bank < land.Height(x, z)) land.Height(x, z) = static_cast<std::uint8_t>(bank);
      }
  }
  for (const Terrace& t : terraces) {
    constexpr int kBankRise = 7;
    // The corners may come in either order and may lie off the map.
    const int x0 = std::clamp(std::min(t.x0, t.x1), 0, 511), x1 = std::clamp(std::max(t.x0, t.x1), 0, 511);
    const int z0 = std::clamp(std::min(t.z0, t.z1), 0, 511), z1 = std::clamp(std::max(t.z0, t.z1), 0, 511);
    // Read before the loop changes anything, and after the ponds, so a terrace centred in a pond
    // levels at the water's height.
    const int level = land.Height((x0 + x1) / 2, (z0 + z1) / 2);
    // Gives 37 cells, where the allowed difference is 259. That exceeds the whole height range, so
    // nothing further out could change.
    const int reach = 255 / kBankRise + 1;
    for (int x = std::max(0, x0 - reach); x <= std::min(511, x1 + reach); ++x)
      for (int z = std::max(0, z0 - reach); z <= std::min(511, z1 + reach); ++z) {
        const int out = std::max({x0 - x, x - x1, z0 - z, z - z1, 0});
        // Inside the rectangle `out` is 0 and the height becomes `level`. Outside, land is raised
        // or lowered just enough: with level 100, two cells out allows 86..114, so 130 becomes
        // 114.
        const int h = std::clamp(static_cast<int>(land.Height(x, z)), level - kBankRise * out, level + kBankRise * out);
        land.Height(x, z) = static_cast<std::uint8_t>(std::clamp(h, 0, 255));
      }
  }
  land.MaskLand();

  for (int x = 0; x < 512; ++x)
    for (int z = 0; z < 512; ++z) {
      const std::size_t i = static_cast<std::size_t>(x) * 512 + z;
      // Border cells stand in for their neighbours beyond the map.
      const auto h = [&land](int a, int b) {
        return static_cast<int>(land.Height(std::clamp(a, 0, 511), std::clamp(b, 0, 511)));
      };
      // Light falls from the low-x, low-z side.
      const int slope = (h(x - 1, z) - h(x + 1, z)) * 4 + (h(x, z - 1) - h(x, z + 1)) * 2;
      land.light[i] = static_cast<std::uint8_t>(std::clamp(150 + slope, 48, 255));
      // The diagonal test wins over the x test: cell (100, 500) is country 1 although x is below
      // 200. The values index the three tables added at the end, so their order must match.
      land.country[i] = static_cast<std::uint8_t>(x + z > 560 ? 1 : (x < 200 ? 2 : 0));
      const int height = land.heights[i];
      // Only the first pass changes the size, as Empty leaves sound without any bytes; later
      // passes do nothing.
      land.sound.resize(kMapBytes);
      land.sound[i] = static_cast<std::uint8_t>(height == 0    ? 0
                                                : height < 8   ? 4
                                                : height < 140 ? 5
                                                : height < 200 ? 6
                                                               : 7);
    }
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * 256 + x;
      land.noise[i] = static_cast<std::uint8_t>(
          Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed + 7u) & 0xFF);
      // The factor 4 shrinks the noise cells from 64..8 units to 16..2 pixels.
      land.bump[i] = static_cast<std::uint8_t>(
          Fractal(static_cast<float>(x) * 4.0f, static_cast<float>(y) * 4.0f, seed + 13u) * 255.0f);
    }
  // Materials in MaterialKind order: 0 sand, 1 grass, 2 rock, 3 snow, 4 soil,
  // 5 forest floor, 6 shallow sea floor.
  for (int i = 0; i <= static_cast<int>(MaterialKind::kSeaFloor); ++i)
    land.materials.push_back(MakePatternMaterial(static_cast<MaterialKind>(i), seed + 31u * static_cast<std::uint32_t>(i)));
  // The second number of a band is an index into the materials just added. All three tables begin
  // with the sea floor at altitude 0, which blends into sand.
  land.countries.push_back(MakeCountry({{0, 6}, {14, 0}, {34, 1}, {150, 2}, {210, 3}}));
  land.countries.push_back(MakeCountry({{0, 6}, {14, 0}, {30, 4}, {160, 2}}));
  land.countries.push_back(MakeCountry({{0, 6}, {12, 0}, {28, 1}, {70, 5}, {170, 2}, {220, 3}}));
  // Makes Encode add the flags segment, with the values the Landscape already holds.
  land.hasFlags = true;
  return land;
}

}  // namespace landbuild
