// The short-lived world effects' meshes on screen: the mesh drawer the
// effects module calls for a fading mesh, a dropped piece, a villager's
// spirit or a caption's mesh. One display object takes each mesh of the
// engine's mesh list in turn (an index outside the list: mesh 0), placed,
// turned about the vertical and scaled; lit effects take the landscape's
// colour and light at their place; an alpha below 255 draws it faded.
//
// Contract: main thread, inside the frame. Local-only. Owns its one display
// object; the meshes are the pack's.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

namespace EffectsDisplay {
// Installs the drawer and loads the effects' textures (Close takes it out,
// gives the textures back and frees the object).
void Open();
void Close();
// Draws one mesh; false when nothing is drawn (no pack mesh, off screen).
// The captions' shared mesh number draws the mesh of its own file, loaded
// on first use.
bool DrawMesh(int32_t mesh, const TW3DVector& position, float yaw, float scale, int alpha, bool lit);
// The same with an animation of the pack at a time (a villager's spirit),
// through an animated display object; still when the animation is missing.
bool DrawAnimated(int32_t mesh, int32_t animation, int32_t timeMs, const TW3DVector& position, float yaw, float scale,
                  int alpha);
// The animation and time the animated object last took (-1: none).
int32_t LastAnimation();
int32_t LastFrame();
// The captions' shared mesh is loaded.
bool HasCaptionMesh();
// The colour the last drawn mesh took (its alpha in the top byte).
uint32_t LastColour();
}  // namespace EffectsDisplay
