#include "game/temple/creatureroombody.h"

#include <cmath>

float CreatureRoomBody::HeadingTo(const TW3DVector& from, const TW3DVector& to) {
  // A body's forward is (sin h, -cos h) across the floor.
  return std::atan2(to.x - from.x, -(to.z - from.z));
}
