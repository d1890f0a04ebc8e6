// The creature room's trophy icons: a belt (a band with a buckle, longer
// with each of its four grades) and a medal (a disc on a ribbon, wider and
// with more sides with each of its five grades). Every icon takes its
// colours from the one icon picture the room sets on all their materials:
// a palette of 32 x 32 cells, eight to a row, each a trophy colour over
// its upper half and that colour darker (the buckle's, the ribbon's) over
// its lower half; an icon names its cell. An icon stands in the frame the room gives its object: its face looks along
// the negative z axis, just in front of the wall control it sits on (the
// control's box reaches 0.5 from its centre along z, 2.2 along x and 1.7
// up), so that it shows over the control into the room.
//
// Contract: tool-side only (the default world and test fixtures), any
// thread; deterministic.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/meshbuild/mesh_writer.h"

namespace meshbuild {

inline constexpr int kTempleBeltGrades = 4;
inline constexpr int kTempleMedalGrades = 5;
inline constexpr int kTempleIconCells = 64;

// `grade` is clamped to 1..4 (belts) or 1..5 (medals), `cell` to 0..63.
Mesh TempleBeltIconMesh(int cell, int grade);
Mesh TempleMedalIconMesh(int cell, int grade);
// The icon picture: 256 x 256 RGB bytes, row by row, cell k holding
// colours[k] (RRGGBB); at most 64 colours, the cells past them black.
std::vector<std::uint8_t> TempleIconPicture(const std::vector<std::uint32_t>& colours);

}  // namespace meshbuild
