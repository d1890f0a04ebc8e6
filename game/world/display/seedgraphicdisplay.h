// LOCAL: the seed graphics on screen. Every visible seed graphic of the game
// (above a spell icon, in a one-off seed) is drawn each frame through its
// view (spellseedgraphic.h): the seed kind's mesh turning at the graphic's
// display place, lit by the ground there, at the graphic's scale, pulsing
// and glowing as its row's display kind says (an echo shrinking inside it,
// a copy widening and fading, a breathing width, a pulsing light, or only
// a glow). A thing that shows a seed kind without a graphic of its own (an
// open reward chest) asks for one with DrawKindAt before the frame's step.
// Contract: main thread, inside the frame's object pass. Reads the graphics'
// game state (kind, scale, place, visibility, the mesh number the graphic
// chose) and writes none of it: the views' spin and the engine objects are
// this module's, one record per graphic (or DrawKindAt key) seen, dropped
// when it is not seen in a frame. Freed by Close.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class GameThing;

namespace SeedGraphicDisplay {

// A graphic of `kind` drawn this frame for `key` (any address that stays the
// same while it shows): the kind's mesh for the player at `at` (the row's
// heights x the scale added), at `scale` and `alpha` (0..255).
void DrawKindAt(const void* key, const MapCoords& at, int32_t kind, GameThing* player, float scale, int32_t alpha,
                int32_t frameMs);
void DrawFrame(int32_t frameMs);
// How many meshes and glows of graphics were drawn on screen in the last
// frame.
int32_t DrawnLastFrame();
void Close();

}  // namespace SeedGraphicDisplay
