// Dance shapes: the 46 figures dancers walk along (a circle, a spiral, a
// heart, letters...), each 256 points of 16.16 fixed point on a unit scale
// (65536 is 1.0). Shapes 0..12 come from built-in generators, 13..45 from
// shape files ".\data\<name>.dan" (an int32 count N, then N pairs of int32
// x and z). A shape that has no file keeps its points at the centre.
// Contract: main (game) thread. GAME STATE: dance groups place their members
// from these points, so every generator uses the game's own sine, cosine and
// arc tangent and the scatter draws from a private generator of fixed seed
// (the session's generator is not advanced). The table is built once per
// game (at the start of play, or on first use when nothing built it yet) and
// then only read.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t kDanceShapeCount = 46;
inline constexpr int32_t kDanceShapePoints = 256;
inline constexpr int32_t kDanceShapeFirstFile = 13;

struct DanceShapePoint {
  int32_t x = 0;
  int32_t z = 0;
};

struct DanceShapeDescription {
  const char* displayName;
  const char* fileName;  // "NoFile" for a generated shape
};

namespace DanceShapes {

// Fills every shape in table order (the start-up's "initialising shapes").
void Build();
// Builds the table when this game has none yet: the game state's start of
// play calls it, so that the first dance's turn does not read 33 files.
void Prepare();
// Reads one shape file into shape `index`. Answers true when the file was
// read whole; a missing file leaves the shape at the centre and says nothing
// in `why`; a damaged one (a count outside 0..256, a file shorter than its
// count) leaves the shape at the centre and says why.
bool LoadFile(const char* fileName, int32_t index, std::string* why = nullptr);
// Point i (0..255) of a shape; the centre for an index out of range.
DanceShapePoint GetPoint(int32_t shape, int32_t i);
const DanceShapeDescription& Describe(int32_t shape);
// The path ".\data\<name>.dan" the game reads a shape file from.
std::string FilePath(const char* fileName);
// The bytes a shape file of these points holds (the world writer's form).
std::string FileBytes(const DanceShapePoint* points, int32_t count);

}  // namespace DanceShapes
