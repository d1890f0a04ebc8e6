// Things in flight on screen: a thrown or falling thing is out of the map's
// cells, so the frame display list never finds it; every frame each moving
// physics record's thing is placed at its body's placement between the last
// two turns, drawn, and casts a projected shadow on the ground under it.
// Contract: main thread, once a frame inside the renderer's frame:
// PrepareShadows before the ground pass (the shadows are laid over the
// blocks as they are drawn), Draw with the objects. The shadow handles are
// local (keyed by the thing's address, freed when its flight ends and at
// Clear); the records are read, never changed. Local-only.
#pragma once

#include <cstdint>

class Object;
struct TW3DDynamicTexture;

namespace FlightDisplay {

// Places every flying thing's engine object and renders its shadow for
// this frame; frees the shadows of flights that ended. Answers the number
// of flying things.
int32_t PrepareShadows(float turnFraction);
// Lights and renders the flying things placed by PrepareShadows.
int32_t Draw();
// Frees every shadow (the land's display closing).
void Clear();
// The shadow of a flying thing (null when none).
TW3DDynamicTexture* ShadowOf(const Object* thing);

}  // namespace FlightDisplay
