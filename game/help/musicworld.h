// What the music director reads of the world for its fight music and its
// chants: the local creature's fight near the camera, the worship chant at a
// site of the temple nearest the camera and the dance chant about a creature
// leading villagers in a dance.
// Contract: main (game) thread, at the end of the turn. LOCAL-ONLY: this
// only reads the temples for this machine's music; nothing is changed.
#pragma once

#include "game/help/musicdirector.h"
#include "tw3dlib/maths/vector.h"

#include <vector>

class Citadel;
class Creature;

// The local creature's fight is heard nearer than this to the eye.
inline constexpr float kFightMusicRange = 100.0f;

// True while `creature` fights an opponent and the fight's place (halfway
// between the two) is nearer the eye than the fight range.
bool MusicCreatureFightNear(Creature* creature, const TW3DVector& eye);

// A temple farther than this from the camera sings to no one.
inline constexpr float kWorshipChantTempleRange = 150.0f;
// Of its sites, only one nearer than this to the camera is heard...
inline constexpr float kWorshipChantSiteRange = 100.0f;
// ...and only while the camera is within this height of the ground at its totem.
inline constexpr float kWorshipChantHeight = 100.0f;
// A dancing creature is heard nearer than this to the camera, while the
// ground under it is within the height of the camera.
inline constexpr float kDanceChantRange = 75.0f;
inline constexpr float kDanceChantHeight = 60.0f;
// The creature's sub-action that dances.
inline constexpr int32_t kDanceChantSubAction = 23;

// Of `temple`'s active worship sites with worshippers, the one nearest the
// eye within the site range, when the eye's height is within range of the
// ground at its totem: fills the situation's worship chant (the site's
// tribe, its worshippers' count, the totem's point). False, leaving the
// situation as it was, without one.
bool MusicTempleChant(Citadel* temple, const TW3DVector& eye, MusicSituation* s);

// The same for the temple nearest the eye within the temple range.
bool MusicWorshipChant(const TW3DVector& eye, MusicSituation* s);

// Of the creatures running their dance step (the agenda's current step,
// not finishing) in a dance they lead whose first other dancer is a
// villager, the one nearest the eye within the dance range, when the ground
// under it is within the dance height of the eye: fills the situation's
// dance chant (the villager's tribe, the dancers' count, the creature's
// point). False, leaving the situation as it was, without one.
bool MusicDanceChant(const std::vector<Creature*>& creatures, const TW3DVector& eye, MusicSituation* s);
