// The creatures drawn by their bodies: each creature's drawn body (the body
// file's meshes, morphed by the creature body's weights) posed each frame
// between the last two turns' poses of the game's body, lit by the ground
// where it stands; and the same posed body as the local hand meets it (the
// ray against its mesh, its seat, limbs and stroke spots).
// Contract: main thread, inside the renderer's frame (drawing) and the
// hand's frame step (the hand's questions). LOCAL: nothing here changes the
// creature or its body; the drawn bodies are this machine's, made on a
// creature's first draw and let go when it leaves the game's creature list
// or at Close.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/matrix.h"

class Creature;
class CreatureGlowSet;
class DisplayObject;
class HandCreatureBody;
struct TW3DMesh;
struct TW3DObject;

namespace CreatureDisplay {

// Installs the hand's body answer of the creatures; Close lets every drawn
// body go.
void Open();
void Close();
// Draws the creature's body at the turn's fraction through the engine
// object's light (its on-screen test is the caller's); false when the body
// cannot be drawn (no body file or mesh), so the caller draws it as any living.
// `frameMs` turns the glow that circles above a charging creature.
bool Draw(Creature* creature, TW3DObject* engine, float turnFraction, int32_t frameMs = 0);
// The creature's body drawn elsewhere than where it stands (the temple's
// creature room): its present pose moved bodily so that its place on the
// land comes to `at`, lit by `light`; nothing of the creature changes.
// False when the body cannot be drawn.
bool DrawMovedTo(Creature* creature, const TW3DVector& at, uint32_t light);
// The glows of a creature's drawn body (its hand power-up bands); null
// before its first draw.
const CreatureGlowSet* Glows(Creature* creature);
// The drawn body as the local hand meets it (made when need be); null when
// the creature has none.
HandCreatureBody* HandBody(Creature* creature);
// A thing's display object goes: no drawn body keeps showing it in a hand.
void DisplayReleased(DisplayObject* display);
// A body's mesh drawn under the camera, posed by world bone matrices (at
// least the mesh's bone count), each part in its own colour under `light`;
// `scratch` holds the camera-space bones. False when nothing could be drawn.
bool DrawPosedMesh(TW3DMesh* mesh, const std::vector<TW3DMatrix>& pose, uint32_t light,
                   std::vector<TW3DMatrix>* scratch);
// The drawn bodies kept (the tests').
int32_t Count();

}  // namespace CreatureDisplay
