// The animation cues of a drawn creature: each frame plays the cues its
// creature's turn body queued that fall before the frame's place in the
// turn: the cue's sound, and for a footfall a puff of dust and a footprint
// under the lower foot of the drawn pose.
// Contract: main thread, inside the renderer's frame. LOCAL: the cue queue
// is only read (the turn empties it, and the turn runs what a cue changes in
// the world, CreatureBody::PlayTurnCues); sounds, dust and footprints are
// this machine's, drawn with the local random numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/creature/body_core.h"
#include "tw3dlib/maths/matrix.h"

class Creature;

namespace CreatureCues {

// What the drawn body tells a cue: the morph data's extra word and the pose
// the frame hands to the engine.
struct DrawnBody {
  std::int32_t extraWord = 0;
  const std::vector<TW3DMatrix>* pose = nullptr;
};

// Plays the cues of `creature`'s body due before `turnFraction` that
// `cursor` has not passed; the count played.
std::int32_t PlayDue(Creature* creature, const DrawnBody& drawn, float turnFraction, TW3DBodyCueCursor* cursor);

// One cue. Nothing without a camera.
void Play(Creature* creature, const DrawnBody& drawn, const TW3DBodyCue& cue);

// Every cue this machine has played (the tests').
std::int64_t PlayedCount();

}  // namespace CreatureCues
