// LOCAL: the fireflies on screen. Each frame every firefly out of its day
// roost flutters about its place (the flight clock, glow and draw position
// kept on the firefly are this side's own) and is drawn as a white glowing
// sprite of the shared sprite sheet, fading out between 100 and 300 world
// units from the eye. Contract: main thread, inside the frame's object pass;
// reads the game state and writes only the fireflies' frame values (which
// the turn never reads). The material lives until Close.
#pragma once

#include <cstdint>

class FireFly;

namespace FireFlyDisplay {

// The sprite's alpha at a squared distance from the eye: 190 up to 10,000,
// falling to 0 at 90,000 and nothing beyond (-1).
int32_t AlphaAt(float distanceSquared);
// One frame of a firefly's flutter: the clock runs on by the frame's
// milliseconds, the glow follows its mode and flight, and the draw position
// becomes its place (blended over the turn by `turnFraction`) plus the
// flutter's offset.
void Flutter(FireFly& fly, int32_t frameMs, float turnFraction);
void DrawFrame(int32_t frameMs, float turnFraction);
void Close();

}  // namespace FireFlyDisplay
