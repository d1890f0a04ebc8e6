// LOCAL: the seed graphics on screen. Every visible seed graphic of the game
// (above a spell icon, in a one-off seed) is drawn each frame through its
// view (spellseedgraphic.h): the seed kind's mesh turning at the graphic's
// display place, lit by the ground there, at the graphic's scale.
// Contract: main thread, inside the frame's object pass. Reads the graphics'
// game state (kind, scale, place, visibility, the mesh number the graphic
// chose) and writes none of it: the views' spin and the engine objects are
// this module's, one record per graphic seen, dropped when the graphic
// leaves the game's list or is hidden. Freed by Close.
#pragma once

#include <cstdint>

namespace SeedGraphicDisplay {

void DrawFrame(int32_t frameMs);
// How many graphics were drawn on screen in the last frame.
int32_t DrawnLastFrame();
void Close();

}  // namespace SeedGraphicDisplay
