// The belief displays over the town centres: one unsynchronised effect 25
// ("SF_TownBelief") for each town centre on the game's list that has a town
// and a totem statue, made at the first frame that finds it, stepped by the
// frame's milliseconds (not while the game is paused) and drawn; let go when
// its centre leaves the list, loses its town or statue, or at the particle
// reset (the end of a game, before a load), so a loaded game makes its
// displays anew.
//
// Contract: main thread, once per drawn frame (PSysUpdateFrame). LOCAL: the
// effects draw from the local random source and read the game only; a
// headless game has none and computes the same state. The set owns its
// effects and markers.
//
// Before its effect each display draws the centre's belief marker: a
// see-through copy of the marker mesh in the owner's colour, standing over
// the centre's reference point and turned to the camera, while the owner's
// engine word (TW3DPlayerFlags) is set.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

class TownCentre;
class RZPSysInterface;

inline constexpr int32_t kTownBeliefEffect = 25;
// The marker's mesh number in the game's mesh pack (the pack's mesh 0 when
// the pack is shorter), its scale and the alpha of its colour.
inline constexpr int32_t kBeliefMarkerMesh = 527;
inline constexpr float kBeliefMarkerScale = 3.0f;
inline constexpr uint32_t kBeliefMarkerAlpha = 0x14;

// The marker's matrix over the point p seen from the camera c: turned about
// the vertical by a = atan2(c.z - p.z, c.x - p.x) + pi/2, stretched three
// times upward, standing at p.
TW3DMatrix BeliefMarkerMatrix(const TW3DVector& p, const TW3DVector& camera);
// The owner's colour-table value with the marker's alpha in the top byte.
uint32_t BeliefMarkerColour(uint32_t ownerColour);
// Whether the centre's marker is drawn: it has an owner whose engine word
// is set.
bool BeliefMarkerShown(TownCentre* centre);
// The centre's reference point in the world: its display's drawn matrix
// applied to the centre of its mesh's box (false without a display).
bool BeliefMarkerPoint(TownCentre* centre, TW3DVector* out);

void UpdateTownBeliefDisplaysFrame();
void DeleteTownBeliefDisplays();
// The live displays (tests) and the one over a centre (none without).
int32_t TownBeliefDisplayCount();
RZPSysInterface* TownBeliefDisplayOf(const TownCentre* centre);
// The markers queued for drawing by the last frame (tests), and the colour
// and matrix of the last one queued.
struct BeliefMarkerStats {
  int32_t queued = 0;
  uint32_t lastColour = 0;
  TW3DMatrix lastMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  float lastScale = 0.0f;
};
const BeliefMarkerStats& LastBeliefMarkerStats();
