// The street lanterns' pools of light on the ground: each lantern of the
// game's list has the engine's lantern light at its place, which the ground
// pass stamps into the land's light by the night's amount (nothing by day).
// Contract: main thread, once a drawn frame before the ground pass. LOCAL
// ONLY: the lights are this machine's picture; the game's lanterns are only
// read (a lantern that leaves the list loses its light on the next frame,
// found by comparing places in the list, never by touching the gone one).
#pragma once

#include <cstdint>

namespace LanternLights {

// Makes the lights of new lanterns and takes away those of lanterns gone.
void Sync();
// The lights made for the game's lanterns.
int32_t Count();
// Every light taken away (the game's display reset).
void Clear();

}  // namespace LanternLights
