// LOCAL: the shields' map objects on screen. The physical shield's cone
// stands at the pose between its last two turn poses (its swell, spin and
// bob by the turn fraction), hidden for its first half second, see-through
// and fading as it dissolves; the magic shield's sphere is its object's own
// placement, see-through.
// Contract: main thread, inside the frame's object pass. Reads the shields'
// game state and writes none of it.
#pragma once

class DisplayObject;
class MapShield;
struct TW3DObject;

namespace ShieldDisplay {

// The opacity of a shield's see-through surface.
inline constexpr int kSurfaceAlpha = 200;

// A physical shield's pose blended between its turns: rows (scale included)
// and place written into the engine object; false while it is not shown.
bool PlacePhysical(TW3DObject* engine, MapShield* shield, float turnFraction);
// The surface's opacity for a shield (its fade included); 0: nothing shows.
int SurfaceAlpha(MapShield* shield);

// One shield's refresh from the map's pass: placed, lit, drawn see-through
// and offered. True when on screen.
bool Draw(TW3DObject* engine, DisplayObject* display, MapShield* shield, float turnFraction);

}  // namespace ShieldDisplay
