// A shield of a given player with a round collision shape of its own radius
// (no display): the shield's own obstacle rule decides whom it keeps out.
#pragma once

#include "game/core/balance/inforecords_world.h"
#include "game/world/magic/spellshield.h"
#include "game/world/things/collisionshape.h"

namespace testsupport {

class Ward final : public MapShield {
 public:
  Ward(const MapCoords& at, float radius, GPlayer* owner)
      : MapShield(at, &MapShieldInfoTable()[0], nullptr), player_(owner) {
    if (IsInMap() == 0) InsertInMap();
    shape.FromPosition(at, radius);
  }
  GPlayer* GetPlayer() override { return player_; }
  bool Contains(const MapCoords& /*at*/) override { return false; }

 private:
  GPlayer* player_;
};

}  // namespace testsupport
