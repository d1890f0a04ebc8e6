#include "game/world/creature/creaturebody.h"

void CreatureBody::SetScale(float scale) {
  // A value that is no number takes the smallest scale.
  userSize = !(scale >= kCreatureScaleMin) ? kCreatureScaleMin : (scale > kCreatureScaleMax ? kCreatureScaleMax : scale);
  // A bigger body strides further and turns slower.
  walkSpeed = 1.5f * userSize;
  turnRate = 0.3f / userSize;
}

void CreatureBody::SetRequiredSpeed(float level) {
  requiredSpeed = !(level >= 0.0f) ? 0.0f : (level > 1.0f ? 1.0f : level);
}

void CreatureBody::ResetBody() {
  moveState = kBodyStanding;
  planner.Reset();
}
