// The landscape file writer: a landscape held as plain arrays, its segments
// encoded field by field in the landscape file's layout, and a generator of
// an island of our own (heights from a seeded function, a shore, countries,
// materials, light from the slopes, a sound map).
//
// Contract: any thread; no shared state. Everything here is deterministic:
// the same seed writes the same bytes on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace landbuild {

struct CountryTable {
  std::uint32_t header = 0;
  std::int32_t entry[256][3] = {};  // material A, material B, blend (0..256) per altitude
};

struct Material {
  std::uint16_t codeWord = 0;         // the average colour, RGB555
  std::vector<std::uint16_t> texels;  // 256 x 256 RGB555
};

struct Landscape {
  std::vector<std::uint8_t> mask;     // 32 x 32, (x >> 4) * 32 + (z >> 4)
  std::vector<std::uint8_t> heights;  // 512 x 512, x * 512 + z
  std::vector<std::uint8_t> light;
  std::vector<std::uint8_t> country;
  std::vector<std::uint8_t> noise;  // 256 x 256
  std::vector<std::uint8_t> bump;   // 256 x 256
  std::vector<CountryTable> countries;
  std::vector<Material> materials;
  bool hasFlags = false;
  std::uint32_t flags[2] = {0, 0};
  std::vector<std::uint8_t> sound;  // empty: no sound map

  // Every array at its size, all zero; no tables.
  static Landscape Empty();
  std::uint8_t& Height(int x, int z) { return heights[static_cast<std::size_t>(x) * 512 + z]; }
  std::uint8_t Height(int x, int z) const { return heights[static_cast<std::size_t>(x) * 512 + z]; }
  // Sets the mask of every block area that holds a non-zero height.
  void MaskLand();
};

struct Segment {
  std::string name;
  std::vector<std::uint8_t> data;
};

// The file's segments in the order the reader expects them.
std::vector<Segment> Encode(const Landscape& land);
// Writes segments as a segmented file (created new). False with a reason.
bool WriteSegments(const char* path, const std::vector<Segment>& segments, std::string* error);
bool Write(const char* path, const Landscape& land, std::string* error);

// A material of one colour with a light grain.
Material MakeMaterial(std::uint16_t rgb555, std::uint32_t seed);
// Our procedural ground materials; each tiles every 256 texels.
enum class MaterialKind { kSand = 0, kGrass, kRock, kSnow, kSoil, kForest, kSeaFloor };
Material MakePatternMaterial(MaterialKind kind, std::uint32_t seed);
// A round hollow of still water: level 0 within `radius` cells of its centre
// cell, its banks rising gently to the land about it.
struct Pond {
  int x;
  int z;
  int radius;
};
// A level rectangle of ground, the points x0..x1 by z0..z1, at the height of
// its middle point, its sides sloping to the land about it no steeper than
// a pond's banks (a football pitch stands on one).
struct Terrace {
  int x0, z0, x1, z1;
};
// An island of about `radius` cells around the map's centre, with its ponds
// and its terraces.
Landscape MakeIsland(std::uint32_t seed, int radius = 110, const std::vector<Pond>& ponds = {},
                     const std::vector<Terrace>& terraces = {});

}  // namespace landbuild
