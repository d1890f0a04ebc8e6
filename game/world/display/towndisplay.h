// LOCAL: the towns' own drawables in the frame's object pass: each town's
// desire flags, each worship site's needs (on no map cell) and prayer
// ring, and the raised figure of each totem statue. Contract: main thread, inside the frame's object pass; reads the
// game state and feeds nothing back.
#pragma once

#include <cstdint>

class Object;
class WorshipSite;
struct TW3DVector;

namespace TownDisplay {

// The flags ease by the frame's milliseconds and face the eye; each one
// shown goes to `submit` (the frame's object display update).
void DrawFrame(uint32_t frameMs, const TW3DVector& eye, bool (*submit)(Object* object));
// The site's prayer ring, stepped by the frame's milliseconds and drawn.
void DrawPrayerRing(WorshipSite* site, uint32_t frameMs);

}  // namespace TownDisplay
