// LOCAL: the landscape vortices on screen. Each vortex that is not idle
// shows a swirl on the ground round its centre: three spiral arms of flat
// sprites laid over the ground that turn (an in-vortex and a volcano one way, an
// out-vortex the other), as bright as the vortex is open and as strong as
// its ground texture is; and, when the mesh pack holds the vortex mesh
// (number 560), that mesh at the centre scaled by its openness.
// Contract: main thread, inside the frame's object pass. Reads the
// vortices' game state (kind, state, the turn the state began, centre) and
// writes none of it: the spin and the engine objects are this module's, one
// record per vortex seen, dropped when the vortex leaves the game's list.
// Its sprites, material and objects are made on first use and freed by
// Close.
#pragma once

#include <cstdint>

namespace VortexDisplay {

inline constexpr int32_t kArms = 3;
inline constexpr int32_t kPerArm = 16;
inline constexpr int32_t kVortexMesh = 560;
// The swirl's reach: its outermost sprites this far from the centre.
inline constexpr float kSwirlRadius = 22.0f;

// How a vortex of `kind` looks `seconds` into its `state`: the sprites'
// alpha (0 while idle), the colour of its glow (RGB) and its turning
// speed (radians a second, signed).
struct SwirlLook {
  int32_t alpha = 0;
  uint32_t rgb = 0;
  float spinSpeed = 0.0f;
};
SwirlLook LookOf(int32_t kind, int32_t state, float seconds);

// Sprite `index` (arm-major) of a swirl turned by `spin`: its offset from
// the centre on the ground (x, z) and its size.
void SwirlPoint(int32_t index, float spin, float* x, float* z, float* size);

void DrawFrame(int32_t frameMs, float turnFraction);
void Close();

}  // namespace VortexDisplay
