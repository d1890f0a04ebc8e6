// The default world's meshes: simple low-polygon shapes of our own,
// described in a text source (data/world/meshes.txt), given to every mesh
// number the balance tables name, and written as the mesh pack
// "Data\AllMeshes.g3d".
//
// Source lines ('#' starts a comment):
//   shape <name>                      starts a shape
//     box   <colour> cx cy cz hx hy hz   an axis box (centre, half sizes)
//     roof  <colour> cx cy cz hx hy hz   a gable roof, ridge along x, eaves at cy - hy
//     cone  <colour> cx cy cz r h n      a cone of n sides on its base at cy
//     drum  <colour> cx cy cz r h n      an upright cylinder of n sides
//     hoop  <colour> cx cy cz r w n      a flat ring of n sides round the z
//                                        axis, outer radius r, w wide (w < r)
//     lump  <colour> cx cy cz r h        an eight-sided tapering rock
//     dome  <colour> cx cy cz r n        a sphere of n sides seen from inside too
//     cap   <colour> cx cy cz r n        the dome's upper half, open at cy
//     window <colour> cx cy cz hx hy hz  a lit window: a box set proud of a
//                                        wall, drawn only in the glow colour an
//                                        abode is given at night, never by day
//     sheet cx cy cz hx hy               a flat sheet facing -z on one sprite
//                                        cell (mist banks), in every pass
//     vault cx cy cz r n                 the sky's bowl of n sides seen from
//                                        inside, zenith to a rim below the
//                                        horizon, mapped by the sky image
//     fins  <size>                       the shape glows: every face's edges
//                                        carry fins (the part's size value)
//   end
//   use <SECTION>[.<Field>] <shape>...  the section's records (of that field,
//                                      or of every mesh field) take the
//                                      shapes in turn, in record order
//   use <SECTION>[.<Field>]@<n> <shape> record n of the section alone (its
//                                      place in the section) takes the shape
//   mesh <n> <shape>                   mesh number n takes the shape (a mesh
//                                      the game finds by its number alone)
//   default <shape>                    every other mesh number
//   file <path> <shape>                a mesh file of its own in the world
//                                      folder (scenery the game loads by name)
// Colours are RRGGBB in hex.
//
// Contract: a build tool, one thread; reads only what it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/meshbuild/mesh_writer.h"

namespace meshbuild {

// The one pack texture every world mesh samples: 32 x 32 swatches of 8 x 8
// texels (X1R5G5B5), one a colour at a shade.
inline constexpr std::uint32_t kPaletteTextureId = 0x100;
inline constexpr std::size_t kSwatchesPerRow = 32;

// The windows' part: alternate coloured (0x1000), its passes given (0x800)
// as none, so that no normal pass draws it.
inline constexpr std::uint32_t kWindowPartFlags = 0x1800;

struct WorldMeshSource {
  std::vector<std::uint32_t> swatches;  // RGB of each palette swatch, in order
  std::map<std::string, Mesh> shapes;
  struct Use {
    std::string section, field;  // field empty: every mesh field of the section
    int32_t record = -1;         // one record's place in its section; -1 every record
    std::vector<std::string> shapes;
  };
  std::vector<Use> uses;
  std::map<int32_t, std::string> numbered;  // mesh lines: number, shape
  std::string defaultShape;
  std::vector<std::pair<std::string, std::string>> files;  // path in the world folder, shape
};

// False with "line N: ..." on a malformed line, an unknown shape or solid,
// a shape used before it is given, or no default.
bool ParseWorldMeshSource(const std::string& text, WorldMeshSource* source, std::string* error);

// One mesh number named by a balance table: its section, field (the column
// name without a class prefix) and the record's place in its section.
struct MeshUse {
  std::string section, field;
  int32_t record = 0;
};
// Every mesh number of the balance-table sources given (the texts of
// Info*.txt): columns whose name ends in "Mesh" or is "MeshIndex". A number
// named twice keeps its first use.
std::map<int32_t, MeshUse> CollectMeshNumbers(const std::vector<std::string>& infoTexts);

// The pack's entries, 0 to the highest number used: each entry's shape.
std::vector<std::string> AssignShapes(const WorldMeshSource& source, const std::map<int32_t, MeshUse>& uses);

// The "MESHES" segment of the pack: one image per distinct shape, shared by
// every entry that shows it.
std::vector<std::uint8_t> WriteWorldMeshSegment(const WorldMeshSource& source, const std::vector<std::string>& entries);

// The palette texture's 256 x 256 texels (little-endian X1R5G5B5).
std::vector<std::uint8_t> WritePaletteTexture(const std::vector<std::uint32_t>& swatches);

// Reads <dataDir>/world/meshes.txt and <dataDir>/scripts/Info*.txt and writes
// <worldDir>/Data/AllMeshes.g3d and the source's mesh files (each whole or
// not at all). False with the reason.
bool WriteWorldMeshPack(const std::string& dataDir, const std::string& worldDir, std::string* error);

}  // namespace meshbuild
