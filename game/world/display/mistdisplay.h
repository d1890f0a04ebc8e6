// The mists drawn: every mist of the game's mist list is shown by an engine
// mist object (type 7) at its place, its bank spread to the mist's shown
// size, in its colour at its shown alpha. Mists that went give their object
// back the next frame.
// Contract: main thread, once a frame inside the renderer's frame. The table
// of engine objects is local (keyed by the mist's address, never read as a
// mist once that mist left the list); nothing drawn is written back to the
// mist. Local-only.
#pragma once

#include <cstdint>

class Mist;
struct TW3DObject;

namespace MistDisplay {

// Makes, places and queues one engine object per live mist; releases those
// whose mist has gone. Answers the number of mists shown.
int32_t DrawFrame();
// Releases every engine object (the land's display closing).
void Clear();
// The engine object showing a mist (null when none yet).
TW3DObject* EngineObject(const Mist* mist);

}  // namespace MistDisplay
