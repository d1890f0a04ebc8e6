// LOCAL: what the particles' light effects put on the world. Each light
// sheet of a running effect is a glowing wall on a ring of 32 points on the
// ground about the place its rule chose, in the colour its rule worked out
// (drawn through RingDisplay, so inside the frame's object pass between
// RingDisplay::BeginFrame and EndFrame); each volume effect draws its
// object's engine object a second time with a scrolling sprite sheet,
// queued for the sorted pass; so does each scrolling light on an object
// outside any effect (RZAnimVolFX), drawn first.
// Contract: main thread, once per drawn frame; reads the particle rules'
// data lists and the world, feeds nothing back. The scrollers are this
// module's, made when a volume effect is first drawn and let go once its
// data has gone.
#pragma once

#include <cstdint>

struct TW3DMaterial;

namespace LightSheetDisplay {

// The sprite sheets the scrollers draw with (the particle display's); until
// a source is set nothing scrolls.
void SetSpriteSheetSource(TW3DMaterial* (*source)(int32_t sheet));

void DrawSheets(uint32_t frameMs);
void DrawVolumes(uint32_t frameMs);
// Every scroller let go (the land goes).
void FreeAll();
// The walls and scrollers drawn last frame (tests).
int32_t SheetsDrawn();
int32_t VolumesDrawn();
// The scrolling lights on objects outside any effect drawn last frame.
int32_t AnimVolumesDrawn();

}  // namespace LightSheetDisplay
