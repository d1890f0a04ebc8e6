// What the creature's mind hears of the world's things: the mimic's notice
// of an action the creature took on a thing, and the notifications a thing
// gives a creature's mind when it is placed in the creature's way (the
// plain form every object gives, and the form of movable objects).
// Contract: main (game) thread. GAME STATE: the creature's mind learns alike
// on every machine. The set in force is never null; the do-nothing set
// stands in until the creature's mind is built.
#pragma once

#include <cstdint>

class GPlayer;
class Object;

class CreatureNotices {
 public:
  virtual ~CreatureNotices() = default;
  // CreatureMimic::NoticeAction: the creature (of the player) did an action
  // of this kind on the thing (kind 7: building work).
  virtual void NoticeAction(GPlayer* /*player*/, Object* /*creature*/, int32_t /*kind*/, Object* /*thing*/,
                            int32_t /*value*/) {}
  // The notification every object gives (an obstacle in the creature's way).
  virtual void ObjectNotice(Object* /*thing*/, Object* /*mind*/, Object* /*creature*/, int32_t /*a*/,
                            int32_t /*b*/) {}
  // The notification of movable objects (something the creature may take).
  virtual void MobileObjectNotice(Object* /*thing*/, Object* /*mind*/, Object* /*creature*/, int32_t /*a*/,
                                  int32_t /*b*/) {}
};

CreatureNotices& TheCreatureNotices();
// Null puts the do-nothing set back. The caller owns the set.
void SetCreatureNotices(CreatureNotices* notices);
