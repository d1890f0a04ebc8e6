// What the music director reads of the world for its chants: the worship
// chant at a site of the temple nearest the camera.
// Contract: main (game) thread, at the end of the turn. LOCAL-ONLY: this
// only reads the temples for this machine's music; nothing is changed.
#pragma once

#include "game/help/musicdirector.h"
#include "tw3dlib/maths/vector.h"

class Citadel;

// A temple farther than this from the camera sings to no one.
inline constexpr float kWorshipChantTempleRange = 150.0f;
// Of its sites, only one nearer than this to the camera is heard...
inline constexpr float kWorshipChantSiteRange = 100.0f;
// ...and only while the camera is within this height of the ground at its totem.
inline constexpr float kWorshipChantHeight = 100.0f;

// Of `temple`'s active worship sites with worshippers, the one nearest the
// eye within the site range, when the eye's height is within range of the
// ground at its totem: fills the situation's worship chant (the site's
// tribe, its worshippers' count, the totem's point). False, leaving the
// situation as it was, without one.
bool MusicTempleChant(Citadel* temple, const TW3DVector& eye, MusicSituation* s);

// The same for the temple nearest the eye within the temple range.
bool MusicWorshipChant(const TW3DVector& eye, MusicSituation* s);
