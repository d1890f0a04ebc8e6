// The scaffolds' ghosts on screen: beside its logs a scaffold shows a
// see-through model of the building its shown plan would make, turned by
// its ghost angle at the plan's scale; a scaffold feeding a site shows the
// site's building shrinking away as the building grows (scale
// max((1 - 1.5 x progress) x plan scale, 0.01)). One engine object per
// scaffold's display object, made from the mesh pack when first needed and
// made again when the mesh changes.
// Contract: main thread, inside the renderer's frame. Local-only: reads the
// scaffold, its plan and site, writes nothing back; the engine objects are
// owned here, released with the scaffold's display object or at Close.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class DisplayObject;
class Scaffold;
struct TW3DObject;

namespace ScaffoldDisplay {

// Draws the ghost after the logs (`logs`: the scaffold's own engine
// object, placed for this frame); true when a ghost was drawn.
bool DrawGhost(Scaffold& scaffold, const TW3DObject& logs);

// The ghost of a scaffold this machine's hand holds, at the land under the
// hand: while its plan is kept it grows to the plan's scale as the plan's
// time runs (its sound 51 once), else it shrinks away with it (sound 50
// once at the scaffold); each sound, once played, waits for the other.
struct HeldGhostStep {
  bool shown = false;
  float scale = 0.0f;
  int32_t sound = 0;  // 0 none, 50 or 51 (bank 1)
};
struct HeldGhostMarks {
  bool grew = false, shrank = false;
};
// remaining = countdown - min(clock mod 100, countdown); growing: (1 -
// remaining x 0.0025) x scale, else remaining x 0.0025 x scale; nothing once
// a shrinking ghost has no time left.
HeldGhostStep StepHeldGhost(int32_t countdown, bool growing, float scale, int32_t clockMs, HeldGhostMarks* marks);
// Sound 51's volume for a planned building's size value: 110 less three a
// step of size, 100 for a negative value, kept in 0..127.
int32_t HeldGhostVolume(int32_t sizeValue);
// The planned building's size value: no balance record holds one yet, so
// every plan answers -1 (sound 51 then plays at 100).
int32_t PlannedSizeValue(const Scaffold& scaffold);
// Draws the held scaffold's ghost at `ground` (see-through, at 2/3 of the
// ground's alpha there, turned by its ghost angle and the turn's share of
// its kind's turn rate, offered to nobody) and plays its due sound; true
// when drawn. The clock is the frames' own, run by `frameMs` a frame from
// the moment the scaffold is taken.
bool DrawHeldGhost(Scaffold& scaffold, const TW3DVector& ground, int32_t frameMs);
// The ghost object of a scaffold's display object (null before its first
// ghost).
const TW3DObject* GhostObject(const DisplayObject* display);
void Released(const DisplayObject* display);
void Close();

}  // namespace ScaffoldDisplay
