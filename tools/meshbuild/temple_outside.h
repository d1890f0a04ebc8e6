// The temple's outside meshes and pictures, "Data\Citadel\OutsideMeshes\*",
// from data/citadel/outside.txt: the temple meshes of every size and
// alignment step (one layout, so that any two blend), the first temple
// (the smallest neutral one), the doorway with its named points, the
// worship mesh, and the 16-bit pictures of each colour set and alignment.
//
// Contract: tool-side only (the default world and test fixtures), any
// thread; deterministic.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/meshbuild/mesh_writer.h"

namespace meshbuild {

struct TempleOutsideSource {
  // Per size step: the base radius and the body's height.
  std::array<std::array<float, 2>, 3> sizes{};
  // Per alignment step (0 evil .. 4 good): the spire over the body (a
  // share of its height) and the waist (a share of the base radius).
  std::array<std::array<float, 2>, 5> alignments{};
  // Per picture (evil, neutral, good): stone and trim colours.
  std::array<std::array<std::uint32_t, 2>, 3> pictures{};
  // Per colour set: the band's colour.
  std::array<std::uint32_t, 4> bands{};
  // The doorway: half width, height, depth and its distance before the centre.
  std::array<float, 4> doorway{};
  // The worship mesh: radius and height.
  std::array<float, 2> worship{};
};

// False with "line n: ..." for a faulty line or a missing entry.
bool ParseTempleOutside(const std::string& text, TempleOutsideSource* source, std::string* error);
Mesh TempleOutsideMesh(const TempleOutsideSource& source, int sizeStep, int alignmentStep);
Mesh TempleDoorwayMesh(const TempleOutsideSource& source);
Mesh TempleWorshipMesh(const TempleOutsideSource& source);
// The ".16B" file: a 16-byte head (tag 0, width, height, 0) and 256 x 256
// 4-4-4-4 pixels.
std::vector<std::uint8_t> TempleOutsidePicture(const TempleOutsideSource& source, int colourSet, int alignment);
// Writes every file under <world>/Data/Citadel/OutsideMeshes and lists them.
bool WriteTempleOutsideFiles(const std::string& dataDir, const std::string& worldDir, std::vector<std::string>* written,
                             std::string* error);

}  // namespace meshbuild
