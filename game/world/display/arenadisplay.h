// LOCAL: the creature arenas' rings: the glowing circle of every arena whose
// fight runs, following the ground, and the faint ring of each arena spell
// icon in its fighter's colour. Contract: main thread, inside the frame's
// object pass (between RingDisplay::BeginFrame and EndFrame); reads the game
// state and feeds nothing back.
#pragma once

#include <cstdint>

namespace ArenaDisplay {

// The points of a ring of `count` segments about (x, z) in world units on
// the ground (point i at angle i x 2 pi / (count - 1): the last meets the
// first).
void BuildRingPoints(float x, float z, float radius, int32_t count, float (*out)[3]);
void DrawFrame(uint32_t frameMs);

}  // namespace ArenaDisplay
