// The own-body rows that cast miracles: the cast family (walk up, step back,
// face, gesture, cast), the one-off spell in the hand, the teleport the
// creature uses itself, the gesture circles shown to the player, and the
// spells with sequences of their own (fireball, explosion, food, forest,
// shield, the impressive spell).
#include "game/core/kernel/gdata.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creatureactionspartner.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/people/showneeds.h"
#include "game/world/things/living.h"

namespace {

constexpr const char* kSource = "CreatureAction";

Creature& Me(CreatureAgenda& a) { return *a.GetCreature(); }
GameThing* Target(CreatureAgenda& a) { return Me(a).mind.plan.target; }
uint32_t Rand(uint32_t n, int32_t line) { return GameRand(n, kSource, line); }
void GestureOf(CreatureAgenda& a, int32_t magicType) {
  const int32_t g = MagicGesture(magicType);
  if (g != 0) a.Add(kSubActionGesture, SubArgument::Integer(g));
}

// One member of the cast family: its opening flourish, how near it walks and
// how far back it steps, and its faces.
struct CastShape {
  int32_t opening;
  int32_t openingFace;
  float nearFixed;  // the GoNearObject distance when not a multiple of the size
  float nearSizes;
  int32_t nearFace;
  float awayExtra;  // the GetAwayFromObject distance: awaySizes x size + awayExtra
  float awaySizes;
  int32_t turnFace;
};

int32_t CastLikeTheFamily(CreatureAgenda& a, const CastShape& s, int32_t magicType) {
  const float size = CreatureSize(Me(a));
  if (Rand(5, __LINE__) == 0) a.Add(kSubActionIndividualAction, SubArgument::Integer(s.opening), kLookNone, s.openingFace);
  a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(Target(a), s.nearFixed + s.nearSizes * size),
        kLookAtSubActionObject, s.nearFace);
  a.Add(kSubActionGetAwayFromObject, SubArgument::ObjectAndFloat(Target(a), s.awaySizes * size + s.awayExtra),
        kLookAtSubActionObjectNotHeld);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 0.1f), kLookAtSubActionObjectNotHeld,
        s.turnFace);
  GestureOf(a, magicType);
  a.AddCastSpellAtObject(Target(a), magicType);
  return 0;
}

int32_t CastLightningBolt(CreatureAgenda& a, int32_t m) {
  return CastLikeTheFamily(a, {53, kFace18Or17, 50.0f, 0.0f, kFace18Or17, 10.0f, 1.0f, kFace18Or17}, m);
}
int32_t CastTornado(CreatureAgenda& a, int32_t m) {
  return CastLikeTheFamily(a, {53, kFace18Or17, 0.0f, 5.0f, kFace18Or17, 0.0f, 2.0f, kFace18Or17}, m);
}
int32_t CastMagicFoodPU1(CreatureAgenda& a, int32_t m) {
  return CastLikeTheFamily(a, {64, kFace16Or25, 0.0f, 2.0f, kFace16Or25, 0.0f, 2.0f, kFace16Or25}, m);
}
int32_t CastMakeCreatureFreeze(CreatureAgenda& a, int32_t m) {
  return CastLikeTheFamily(a, {67, kFace16Or22, 0.0f, 5.0f, kFace16Or22, 0.0f, 2.0f, kFace16Or25}, m);
}

int32_t CastOneOffSpellInHandAggressive(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  int32_t m = 0;
  if (!CreatureSeedMagicType(CreatureHeldThing(c), &m)) {
    c.SetActivityText("failed to construct subactions", 1, 1);
    return 1;
  }
  // The seed is what the last step destroys, not an earlier action's object to use.
  c.actions.objectToUse = CreatureHeldThing(c);
  const float size = CreatureSize(c);
  a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(Target(a), 50.0f), kLookAtSubActionObject, kFace16Or25);
  a.Add(kSubActionGetAwayFromObject, SubArgument::ObjectAndFloat(Target(a), 2.0f * size), kLookAtSubActionObjectNotHeld);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 0.1f), kLookAtSubActionObjectNotHeld,
        kFace16Or25);
  a.Add(kSubActionHideObjectInHand, SubArgument{});
  a.AddCastSpellAtObject(Target(a), m);
  a.Add(kSubActionDestroyObjectToUse, SubArgument{});
  return 0;
}

int32_t CastTeleportAndUseIt(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  GameThing* target = Target(a);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 2.0f), kLookAtSubActionObjectNotHeld);
  a.AddCastSpellAtObject(target, 12);
  TW3DVector q = c.body.position;
  q.x += 10.0f;
  a.Add(kSubActionTurnToFacePos, SubArgument::Point(q), kLookAtSubActionPointNear);
  a.AddFinal(kSubActionCastSpellAtObject, SubArgument::ObjectIntegerFloatAndSpell(target, 41, 3.0f, 12), kLookNone,
             kFace16Or25);
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(q, CreatureSize(c)), kLookAtSubActionPointNear);
  a.Add(kSubActionWait, SubArgument::Seconds(0.4f), kLookNone, 22, 3000);
  // The target's remembered position is where the thing stands (the mind's beliefs are the things).
  a.Add(kSubActionSetPos, SubArgument::Point(ThingWorldPoint(target)), kLookNone, 22, 3000);
  a.Add(kSubActionIndividualAction, SubArgument::Integer(63), kLookDownSlowly, 17, 2000);
  return 0;
}

int32_t GestureCircle(CreatureAgenda& a, int32_t gesture) {
  a.Add(kSubActionTurnToFaceCamera, SubArgument{}, kLookAtCamera);
  a.AddFinal(kSubActionGesture, SubArgument::Integer(gesture));
  return 0;
}

// ---- spells with sequences of their own ----

int32_t CastFireball(CreatureAgenda& a, int32_t m) {
  Creature& c = Me(a);
  const float size = CreatureSize(c);
  TW3DVector spot = c.body.position;
  if (!CreatureFindFreeSpotNear(c, &spot, 5.0f * c.GetRadius(), 0)) {
    c.SetActivityText("failed to construct subactions", 1, 1);
    return 1;
  }
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(spot, 2.0f * size), kLookAtSubActionPoint);
  if (Rand(5, __LINE__) == 0) a.Add(kSubActionIndividualAction, SubArgument::Integer(53), kLookNone, 21, 3000);
  auto* thing = dynamic_cast<Object*>(Target(a));
  if (thing != nullptr && thing->AsLiving() != nullptr)
    a.Add(kSubActionGetAwayFromObject, SubArgument::ObjectAndFloat(Target(a), 2.0f * size), kLookAtSubActionObjectNotHeld);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 0.1f), kLookAtSubActionObjectNotHeld,
        kFace18Or17);
  GestureOf(a, m);
  a.AddCastSpellAtObject(Target(a), m);
  return 0;
}

int32_t CastExplosion(CreatureAgenda& a, int32_t m) {
  const float size = CreatureSize(Me(a));
  if (Rand(3, __LINE__) == 0) a.Add(kSubActionIndividualAction, SubArgument::Integer(53), kLookNone, 21, 3000);
  a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(Target(a), 100.0f), kLookAtSubActionObject, kFace18Or17);
  a.Add(kSubActionGetAwayFromObject, SubArgument::ObjectAndFloat(Target(a), 2.0f * size), kLookAtSubActionObjectNotHeld);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 0.1f), kLookAtSubActionObjectNotHeld,
        kFace18Or17);
  GestureOf(a, m);
  a.AddCastSpellAtObject(Target(a), 7);
  return 0;
}

int32_t CastMagicFood(CreatureAgenda& a, int32_t m) {
  const float d = dynamic_cast<ShowNeedsVisuals*>(Target(a)) != nullptr ? 20.0f : 2.0f;
  a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(Target(a), d), kLookAtSubActionObject, kFace16Or25);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 0.1f), kLookAtSubActionObjectNotHeld,
        kFace16Or25);
  GestureOf(a, m);
  a.AddFinal(kSubActionCastSpellAtObject, SubArgument::ObjectIntegerFloatAndSpell(Target(a), 47, 3.0f, 14), kLookNone,
             17, 2000);
  return 0;
}

int32_t CastMagicForest(CreatureAgenda& a, int32_t /*argument*/) {
  a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(Target(a), 2.5f * CreatureSize(Me(a))),
        kLookAtSubActionObject);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 0.1f), kLookAtSubActionObjectNotHeld,
        kFace16Or25);
  a.AddFinal(kSubActionCastSpellAtPos, SubArgument::PointIntegerFloatAndSpell(ThingWorldPoint(Target(a)), 47, 4.0f, 13),
             kLookNone, 17, 2000);
  return 0;
}

int32_t CastShield(CreatureAgenda& a, int32_t m) {
  if (Me(a).mind.plan.desireObject == nullptr) return StartBeIdleFrom(a, m);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 0.1f), kLookNone, kFace16Or25);
  a.AddCastSpellAtObject(Target(a), 19);
  return 0;
}

int32_t CastImpressiveSpell(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  const float size = CreatureSize(c);
  a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(Target(a), 4.0f * size), kLookAtSubActionObject);
  a.Add(kSubActionGetAwayFromObject, SubArgument::ObjectAndFloat(Target(a), 2.0f * size), kLookAtSubActionObjectNotHeld);
  const bool pointed = Rand(2, __LINE__) == 0;
  if (pointed)
    a.Add(kSubActionPointAtObject, SubArgument::ObjectAndFloat(Target(a), 1.0f), kLookAtSubActionObjectNotHeld, 21, 3000);
  if (Rand(3, __LINE__) != 0) a.Add(kSubActionIndividualAction, SubArgument::Integer(52), kLookNone, kFace16Or22);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 0.1f));
  // The known entry cast longest ago (a later one winning a tie); entry 0
  // (the precondition's own) is never cast, only stamped when none is known.
  int32_t chosen = -1;
  for (int32_t e = 1; e < kImpressiveSpells; ++e) {
    if (!CreatureKnowsMagic(c, kImpressiveSpellTypes[e])) continue;
    if (chosen < 0 || ImpressiveSpellLastUse(e) <= ImpressiveSpellLastUse(chosen)) chosen = e;
  }
  SetImpressiveSpellLastUse(chosen >= 0 ? chosen : 0, CurrentGameTurn());
  if (chosen >= 0) a.AddCastSpellAtObject(Target(a), kImpressiveSpellTypes[chosen]);
  if (!pointed)
    a.Add(kSubActionPointAtObject, SubArgument::ObjectAndFloat(Target(a), 1.0f), kLookAtSubActionObjectNotHeld, 16, 2000);
  return 0;
}

int32_t QueueNothing(CreatureAgenda& /*a*/, int32_t /*argument*/) { return 0; }

}  // namespace

int32_t StartCastMagicFoodPU1(CreatureAgenda& agenda, int32_t magicType) { return CastMagicFoodPU1(agenda, magicType); }

CreatureStartHandlerTable OwnBodyCastingHandlers() {
  static const CreatureStartHandlerEntry entries[] = {
      {40, CastImpressiveSpell},
      {45, CastLightningBolt},  // and the two power-ups
      {46, CastFireball},       // and the two power-ups
      {47, CastExplosion},
      {48, CastMagicFood},  // and by a worship site
      {49, CastMagicForest},
      {53, QueueNothing},  // DestroyAggressor
      {54, CastShield},
      {98, CastMagicFoodPU1},  // heals, wood, warming and cooling, cures, teleport, shields
      {103, CastTornado},      // and the explosion's power-ups
      {105, CastMakeCreatureFreeze},  // the sixteen creature spells
      {143, GestureCircle},
      {216, CastTeleportAndUseIt},
      {228, CastOneOffSpellInHandAggressive},
  };
  return entries;
}
