// A fight set up beside a creature on a land: a second creature of its kind
// 4 units along z, both with their own decisions held, fighting in the ring
// between them; both bodies wait in the ready stance for their players'
// moves (none comes by itself).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/world/creature/creature.h"
#include "game/world/creature/creaturefight.h"
#include "game/world/features/arena.h"

namespace testsupport {

// The opponent, null when the fight did not start. `runTurn` runs one turn.
template <class RunTurn>
Creature* StartFightBeside(Creature* c, RunTurn runTurn) {
  MapCoords at = c->position;
  at.z += static_cast<int32_t>(kCreatureMapUnitsPerWorldUnit * 4.0f);
  Creature* other = Creature::Create(at, c->Kind(), nullptr);
  EXPECT_NE(other, nullptr);
  if (other == nullptr) return nullptr;
  for (Creature* x : {c, other}) {
    x->mind.decisionsSuspended = 1;
    x->body.DropRoute();
    x->body.SetMoveState(kBodyStateStanding);
    CreatureSetFightStance(*x);
    CreaturePrepareFighter(*x);
  }
  const TW3DVector mid{(c->body.position.x + other->body.position.x) * 0.5f, 0.0f,
                       (c->body.position.z + other->body.position.z) * 0.5f};
  const float radius = GArena::GetFightRadius(c, other);
  EXPECT_EQ(c->body.StartFight(&other->body, mid, radius), 1);
  EXPECT_EQ(other->body.StartFight(&c->body, mid, radius), 1);
  for (Creature* x : {c, other}) x->body.fight.control = kFightControlPlayer;
  for (int32_t turn = 0; turn < 100 && (c->body.moveState != kBodyStateFightReady ||
                                        other->body.moveState != kBodyStateFightReady);
       ++turn)
    runTurn();
  EXPECT_EQ(c->body.moveState, kBodyStateFightReady);
  EXPECT_EQ(other->body.moveState, kBodyStateFightReady);
  if (c->IsFighting() == 0 || other->IsFighting() == 0) return nullptr;
  return other;
}

}  // namespace testsupport
