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

class DisplayObject;
class Scaffold;
struct TW3DObject;

namespace ScaffoldDisplay {

// Draws the ghost after the logs (`logs`: the scaffold's own engine
// object, placed for this frame); true when a ghost was drawn.
bool DrawGhost(Scaffold& scaffold, const TW3DObject& logs);
void Released(const DisplayObject* display);
void Close();

}  // namespace ScaffoldDisplay
