// The sub-actions of casting miracles, spot visuals, gestures drawn in the
// air, pointing, healing and getting up again.
#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/things/living.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/magic/spell.h"
#include "game/world/things/object.h"
#include "game/world/things/particlecontainer.h"

namespace {

// The creature's miracle at the slot's object (a thing still in the game), else at the slot's point, through
// the creature's own cast (practice, cost and hands); false when the cast was refused.
bool CastMagic(Creature& c, int32_t spell) {
  const CreatureSubAction& slot = CurrentSlot(c);
  if (auto* target = dynamic_cast<GameThingWithPos*>(SlotThing(c)))
    return c.CastMagicAtObject(spell, target, 10.0f, 0) != 0;
  if (slot.argumentKind != kSubArgumentPointIntegerFloatAndSpell) return false;
  return c.CastMagicAtPos(spell, MapCoords::FromWorldWithHeight(slot.point), 10.0f, 0) != 0;
}

int32_t CastUpdate(Creature& c) {
  if (c.body.moveState != kBodyStateDoStatic) return SUB_STATE_CONTINUE;
  const CreatureSubAction& slot = CurrentSlot(c);
  if (slot.spell != 0) {
    c.sub.actionDone = 1;
    if (!CastMagic(c, slot.spell)) return SUB_STATE_FAILURE;
  }
  c.sub.countdown = static_cast<int16_t>(SecondsToTurns(slot.value));
  return SUB_STATE_DONE;
}

// Stand-in: the gesture library's shapes are not known to the game state: every gesture is as long as
// gesture 4. Replaced by: the gesture library's lengths.
float GestureLength(int32_t /*gesture*/) { return 1.0f; }

}  // namespace

int32_t SubCastStart(Creature& c) {
  if (c.body.StartStaticAnimation(CurrentSlot(c).integer) == 0) return SUB_STATE_CONTINUE;
  c.sub.countdown = 0;
  return SUB_STATE_DONE;
}

int32_t SubCastSpellAtObjectUpdate(Creature& c) { return CastUpdate(c); }
int32_t SubCastSpellAtPosUpdate(Creature& c) { return CastUpdate(c); }

int32_t SubCastFinish(Creature& c) {
  if (c.sub.countdown > 0) {
    --c.sub.countdown;
    return SUB_STATE_CONTINUE;
  }
  c.ReleaseHeldThings();
  c.body.FinishStaticAnimation();
  return WaitForBody(c);
}

int32_t SubCastSpotVisualStart(Creature& c) {
  if (c.body.StartStaticAnimation(44) == 0) return SUB_STATE_CONTINUE;
  c.sub.countdown = 0;
  return SUB_STATE_DONE;
}

// The visual of the slot's kind shows at the creature's hand for the slot's
// seconds, and the creature holds the pose as long.
int32_t SubCastSpotVisualUpdate(Creature& c) {
  if (c.body.moveState != kBodyStateDoStatic) return SUB_STATE_CONTINUE;
  const CreatureSubAction& slot = CurrentSlot(c);
  const int32_t turns = SecondsToTurns(slot.value);
  c.sub.spotVisual = GParticleContainer::CreateSpotVisualFor(MapCoords::FromWorldWithHeight(c.body.HandPoint()),
                                                             slot.integer, 1.0f, turns, &c);
  c.sub.countdown = static_cast<int16_t>(turns);
  return SUB_STATE_DONE;
}

int32_t SubCastSpotVisualFinish(Creature& c) {
  if (c.sub.countdown > 0) {
    --c.sub.countdown;
    return SUB_STATE_CONTINUE;
  }
  c.body.FinishStaticAnimation();
  return WaitForBody(c);
}

int32_t SubPointAtPointStart(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  c.body.StartPointing(CurrentSlot(c).point, false);
  const int32_t turns = SecondsToTurns(CurrentSlot(c).value);
  c.sub.countdown = static_cast<int16_t>(turns < 10 ? 10 : turns);
  return SUB_STATE_DONE;
}

int32_t SubPointUpdate(Creature& c) {
  --c.sub.countdown;
  if (c.sub.countdown > 0) return SUB_STATE_CONTINUE;
  CreatureEndIndividual(c);
  return SUB_STATE_DONE;
}

int32_t SubPointAtObjectStart(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  GameThing* thing = SlotThing(c);
  if (thing != nullptr) c.body.StartPointing(ThingWorldPoint(thing), false);
  c.sub.countdown = static_cast<int16_t>(SecondsToTurns(CurrentSlot(c).value));
  return SUB_STATE_DONE;
}

int32_t SubPointAtObjectUpdate(Creature& c) {
  --c.sub.countdown;
  if (c.sub.countdown <= 0) {
    CreatureEndIndividual(c);
    return SUB_STATE_DONE;
  }
  if (GameThing* thing = SlotThing(c)) c.body.SetReachPoint(ThingWorldPoint(thing));
  return SUB_STATE_CONTINUE;
}

int32_t SubGestureStart(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  c.agenda.gestureProgress = 0.0f;
  const TW3DVector ahead{c.body.position.x, c.body.position.y + c.GetDisplayHeight(), c.body.position.z};
  c.body.StartPointing(ahead, false);
  return SUB_STATE_DONE;
}

int32_t SubGestureUpdate(Creature& c) {
  float& progress = c.agenda.gestureProgress;
  if (progress == 0.0f && c.agenda.stepTurns < 8) return SUB_STATE_CONTINUE;
  const int32_t gesture = CurrentSlot(c).integer;
  if (gesture > 23 || gesture < 0) return SUB_STATE_FAILURE;
  progress += 1.0f / (GestureLength(gesture) * 30.0f);
  if (progress >= 1.0f) {
    progress = 1.0f;
  } else {
    c.agenda.stepTurns = 0;
  }
  if (progress == 1.0f && c.agenda.stepTurns > 8) {
    CreatureEndIndividual(c);
    return SUB_STATE_DONE;
  }
  return SUB_STATE_CONTINUE;
}

int32_t SubGestureFinish(Creature& c) { return WaitForBody(c); }

int32_t SubHealUpdate(Creature& c) {
  Object* thing = SlotObject(c);
  CreatureApplyHit(c, thing, 3, 1.0f);
  if (auto* living = dynamic_cast<Living*>(thing)) {
    living->SetLife(1.0f);
    // Stand-in: the kind of a living is read from its object type (2 villager, 4 animal). Replaced by: the
    // living's info kind.
    const int32_t kind = living->GetObjectType();
    if (kind == 2) living->EnterState(36);
    if (kind == 4) living->EnterState(31);
  }
  return SUB_STATE_DONE;
}

int32_t SubResurrectUpdate(Creature& c) {
  c.body.GetUp();
  c.sub.fainted = 0;
  c.SetLife(0.4f);
  return SUB_STATE_DONE;
}
