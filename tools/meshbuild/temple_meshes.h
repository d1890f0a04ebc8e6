// The temple rooms' main meshes: a round room (a wall drum and a floor
// disc around the room's centre) whose named sub-meshes are coloured boxes
// laid on the wall in rings, and, for the hub, double-door leaves that
// swing about their hinges. Every part carries its sub-mesh record (name,
// glow flag, hinge and matrix slot for a leaf, the part's frame and box) in
// the mesh's room-part block, in the order the shape lists them: the wall
// is sub-mesh 0, the floor 1, then the shape's parts and leaves.
//
// Contract: tool-side only (the default world and test fixtures), any
// thread; deterministic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/meshbuild/mesh_writer.h"

namespace meshbuild {

struct TempleRoomPart {
  std::string name;
  std::uint32_t rgb = 0xFFFFFF;
  bool glow = false;
  // A door: two leaves (this name with " L" and " R") standing in the wall
  // at `angle` degrees about the centre (0 along +x, 90 along +z).
  bool door = false;
  float angle = 0.0f;
  // A sign: standing over the way at `angle` degrees, above where a door's
  // leaves stand, rather than on the rings of controls.
  bool overWay = false;
};

struct TempleRoomShape {
  float centre[3] = {0, 0, 0};
  float radius = 40.0f;
  float height = 30.0f;
  std::uint32_t wallRgb = 0x808080;
  std::uint32_t floorRgb = 0x404040;
  // Where the rings of controls start, in degrees about the centre (0
  // along +x, 90 along +z).
  float ringStart = 0.0f;
  std::vector<TempleRoomPart> parts;
};

// The names of the sub-meshes in index order (a door gives two).
std::vector<std::string> TempleRoomSubMeshNames(const TempleRoomShape& shape);
Mesh TempleRoomMesh(const TempleRoomShape& shape);

// A room's pool: a flat disc of `radius` at `height` over the room's centre,
// blended (mode 1), in `rgb`, its texture a ripple pattern of greys
// repeating four times across the disc, so that the texture offset the
// room moves it by shows as flowing water.
Mesh TempleWaterMesh(const float centre[3], float radius, float height, std::uint32_t rgb);

// The temple's movement mesh: the floor the temple's people walk (a flat
// hexagon 12 units across about the hub's centre, six triangles wound
// alike) and, as its point list, the creature room's three places in
// order: where a large creature stands, the fire, where a small one stands
// (upright frames at those points).
Mesh TempleMovementMesh(const float points[3][3]);

}  // namespace meshbuild
