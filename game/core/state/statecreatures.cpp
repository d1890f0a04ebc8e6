/*
 * Answers questions about creatures and hands orders to them by first turning a loose thing
 * pointer or a player number into a Creature, then reading or calling that object. AsCreatureThing
 * does this for things and PlayerCreature for player numbers; both give null when there is no
 * creature, and the methods then return a neutral value or do nothing. The creature list, the
 * players' records and the deliberation switch are read from the bound game_, and nothing is
 * cached between calls. Several fight methods also require IsFighting before they touch the body's
 * queue or its markers. Forced orders leave marks on the creature's mind that later calls read
 * back.
 */
#include "game/core/state/statecreatures.h"

#include <algorithm>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/state/gamestate.h"
#include "game/player/gamestats.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creatures.h"
#include "game/world/creature/creaturefight.h"
#include "game/world/things/physicsobject.h"

namespace {
// Null passes through, so callers hand over an unchecked pointer and test only the result.
Creature* AsCreatureThing(GameThing* thing) { return thing != nullptr ? thing->AsCreature() : nullptr; }
}  // namespace

int32_t StateCreatures::CreatureCount() { return game_.creatures.Count(); }

Object* StateCreatures::CreatureAt(int32_t index) { return game_.creatures.At(index); }

// A thing that is no creature answers 0, the same number as a planner that is not placed, so the
// caller can't tell the two apart here.
int32_t StateCreatures::CreaturePlannerState(Object* creature) {
  Creature* c = AsCreatureThing(creature);
  return c != nullptr ? c->body.planner.state : 0;
}

void StateCreatures::SetCreaturePlannerBudget(Object* creature, int32_t steps) {
  if (Creature* c = AsCreatureThing(creature)) c->body.planner.stepBudget = steps;
}

int StateCreatures::CreatureMindSwitch() { return game_.creatures.deliberation ? 1 : 0; }

bool StateCreatures::IsCreature(GameThing* thing) { return AsCreatureThing(thing) != nullptr; }

// The mimicry gets no doer and a value of 0 by this route; the nested Notices version passes both
// on.
void StateCreatures::NoticeAction(GPlayer* player, PhysicsThrower* /*thrower*/, int32_t action, Object* thing) {
  if (player == nullptr) return;
  CreatureMimicNoticeAction(player->GetPlayerNumber(), nullptr, action, thing, 0);
}

// Needs no game state of its own: the player's number is enough for the mimicry to find its
// creature, so Notices can be a plain member without a reference to game_.
void StateCreatures::Notices::NoticeAction(GPlayer* player, Object* doer, int32_t kind, Object* thing,
                                           int32_t value) {
  if (player == nullptr) return;
  CreatureMimicNoticeAction(player->GetPlayerNumber(), doer, kind, thing, value);
}

void StateCreatures::CreatureFeedback(GameThing* creature, float value) {
  if (Creature* c = AsCreatureThing(creature)) c->ReceivePlayerFeedback(value);
}

// True means the order was accepted, not that a plan came of it. Ask CreatureStillForced
// afterwards to learn whether the mind is held to the action.
bool StateCreatures::ForceCreatureAction(GameThing* creature, int32_t action, GameThing* object) {
  Creature* c = AsCreatureThing(creature);
  // Both tests come before the mind is touched, so an unknown action number leaves the creature's
  // desires and plan as they were.
  if (c == nullptr || !IsCreatureAction(action)) return false;
  // The plan's desire object is the thing the belief about the object
  // stands under (a villager's town, say), as in the mind's own plans.
  CreatureBelief* belief = CreatureGetBeliefAbout(c, object);
  CreatureBelief* parent = belief != nullptr ? CreatureGetBeliefForPlanObject(c, belief) : nullptr;
  // Falls back to the object itself when there is no belief about it, no belief for the plan
  // object, or one without a thing. ForceAction below gets both: the plan may stand under a town
  // while the action is still aimed at the villager.
  GameThing* planObject = parent != nullptr && parent->thing != nullptr ? parent->thing : object;
  // Has to run before onlyDesire is overwritten, since the test reads the old value. Without an
  // only desire there are no changes to take back.
  if (c->mind.onlyDesire != kNoDesire) c->mind.desires.ClearDesireChanges();
  c->mind.onlyDesire = kNoDesire;
  c->ForceAction(kDesireForced, planObject, action, object, nullptr, 1, 1);
  // The marks are set only when ForceAction left a valid plan; otherwise CreatureStillForced would
  // report a hold with no plan behind it.
  if (c->mind.plan.IsValid()) {
    c->mind.forced = 1;
    c->mind.forcedBeside = 1;
  }
  return true;
}

// Reads the mark that ForceCreatureAction sets; a thing that is no creature counts as not forced.
bool StateCreatures::CreatureStillForced(GameThing* creature) {
  Creature* c = AsCreatureThing(creature);
  return c != nullptr && c->mind.forced != 0;
}

// The desire stays the only one until something gives it up, as ForceCreatureAction does before it
// forces its own action.
void StateCreatures::ForceDominantDesire(GameThing* creature, int32_t desire, float strength) {
  Creature* c = AsCreatureThing(creature);
  if (c == nullptr) return;
  c->SetActivityText("computer playing forcing dominant desire", 1, 1);
  c->SetOnlyDesire(desire, strength, 0);
}

GPlayer* StateCreatures::CreaturePlayer(GameThing* creature) {
  Creature* c = AsCreatureThing(creature);
  return c != nullptr ? c->Owner() : nullptr;
}

// On false neither output is written, so the caller must not read them.
bool StateCreatures::CreatureLevels(GameThing* creature, float* first, float* second) {
  Creature* c = AsCreatureThing(creature);
  if (c == nullptr) return false;
  *first = c->GetDefaultSpeed();
  *second = c->GetAlternateSpeed();
  return true;
}

void StateCreatures::SetCreatureBodyLevel(GameThing* creature, float level) {
  if (Creature* c = AsCreatureThing(creature)) c->SetSpeed(level);
}

// The range is tested before the array is indexed, so a number such as the -1 that CreatureOwner
// gives for none yields null. The players' slots run from 0 to kPlayerCount - 1.
Object* StateCreatures::PlayerCreature(int32_t player) {
  if (player < 0 || player >= kPlayerCount) return nullptr;
  return game_.players[player].creature;
}

// The creature is looked up by the player's number in game_, not through the pointer handed in.
// Without one the values go back as constructed, before exists is set.
StatCreatureValues StateCreatures::CreatureOf(const GPlayer* player) {
  StatCreatureValues v;
  Object* thing = player != nullptr ? PlayerCreature(player->number) : nullptr;
  Creature* c = thing != nullptr ? thing->AsCreature() : nullptr;
  if (c == nullptr) return v;
  v.exists = true;
  v.size = c->body.userSize;
  v.alignment = c->alignment.value;
  v.age = c->GetAge();
  // Counters are signed but the statistics are not: a counter of -1 cast directly would read
  // 4294967295, so anything below 1 becomes 0.
  auto count = [c](int32_t counter) {
    const int32_t n = c->statistics[counter];
    return n > 0 ? static_cast<uint32_t>(n) : 0u;
  };
  v.peopleKilled = count(kStatPeopleKilled);
  v.animalsKilled = count(kStatAnimalsKilled);
  v.creaturesKilled = count(kStatCreaturesKilled);
  v.battlesFought = count(kStatBattlesFought);
  v.battlesWon = count(kStatBattlesWon);
  v.poos = count(kStatPoos);
  v.mushrooms = count(kStatMushroomsEaten);
  v.nourishment = c->physique.energy;
  v.life = c->GetLife();
  v.tiredness = c->physique.exhaustion;
  return v;
}

// Only the first size is kept, with 0 meaning none recorded yet: after 1.5 is stored, a later call
// with 2.0 changes nothing.
void StateCreatures::RecordCreatureStartSize(GPlayer& owner, float size) {
  GameStats* stats = owner.GetGameStats();
  if (stats != nullptr && stats->creatureStartSize == 0.0f) stats->creatureStartSize = size;
}

bool StateCreatures::HasCreature(int32_t player) { return PlayerCreature(player) != nullptr; }

int32_t StateCreatures::CreatureThing(int32_t player) {
  Object* c = PlayerCreature(player);
  return c != nullptr ? HeapOffsetOf(c) : 0;
}

// The answer is the slot number handed in, not the creature's own Owner().
int32_t StateCreatures::CreatureOwner(int32_t player) { return PlayerCreature(player) != nullptr ? player : -1; }

// The owner must be 0 or more before it is compared, so that a creature without an owner can't
// match a local player number that turns negative in the cast.
bool StateCreatures::CreatureIsLocalPlayers(GameThing* creature) {
  Creature* c = creature != nullptr ? creature->AsCreature() : nullptr;
  return c != nullptr && c->OwnerNumber() >= 0 && c->OwnerNumber() == static_cast<int32_t>(game_.LocalPlayerNumber());
}

bool StateCreatures::CreatureAffectedBySpells(GameThing* creature) {
  Creature* c = creature != nullptr ? creature->AsCreature() : nullptr;
  return c != nullptr && c->receivedSpells.IsAffectedByAny();
}

bool StateCreatures::CreatureInvisible(GameThing* creature) {
  Creature* c = creature != nullptr ? creature->AsCreature() : nullptr;
  return c != nullptr && c->receivedSpells.invisible != 0;
}

void StateCreatures::RemoveCreature(GPlayer& player) {
  if (player.creature != nullptr) player.creature->Remove(false);
}

void StateCreatures::CreatureHearsChat(GPlayer& player, const char16_t* text, int32_t phrase,
                                       const char16_t* speaker, int32_t flags) {
  // The speaker's player number is not handed on: the line shows in the
  // neutral colour.
  if (player.creature != nullptr) player.creature->ReceiveChat(text, phrase, speaker, -1, flags);
}

HandCreatureBody* StateCreatures::CreatureBody(GameThing* thing) { return CreatureHandBodyOf(AsCreatureThing(thing)); }

bool StateCreatures::CreatureAllowsHand(GameThing* creature) {
  Creature* c = AsCreatureThing(creature);
  return c != nullptr && (c->mapFlags & kCreatureInHandInteraction) != 0 && c->handInteractState == 0;
}

// A thing that is no creature counts as settled, so a hand waiting to go is not held up by it.
bool StateCreatures::CreatureBodySettled(GameThing* creature) {
  Creature* c = AsCreatureThing(creature);
  return c == nullptr || c->CheckBodyState() == 1;
}

// ---- the fight ----

// Only a creature in a fight takes a move: a command that names one out of
// the arena (sent as its fight ended) leaves its queue and its control alone.
void StateCreatures::QueueFightMove(Object* creature, int32_t zone, int32_t hand) {
  Creature* c = AsCreatureThing(creature);
  if (c != nullptr && c->IsFighting() != 0) c->body.QueueFightMove(zone, hand != 0);
}

// While the creature fights, every point on the land will do; the status, point and hand are not
// looked at.
bool StateCreatures::CanFightMoveTo(Object* creature, GInterfaceStatus& /*status*/, const MapCoords& /*point*/,
                                    int32_t /*hand*/) {
  Creature* c = AsCreatureThing(creature);
  return c != nullptr && c->IsFighting() != 0;
}

// Tests only for a creature, not for a fight; CanFightMoveTo is the question to ask first. The
// result is whatever the body's queue answers, or 0 without a creature.
int StateCreatures::FightMoveTo(Object* creature, GInterfaceStatus& /*status*/, const MapCoords& point, int32_t hand) {
  Creature* c = AsCreatureThing(creature);
  return c != nullptr ? c->body.QueueFightMoveTowards(CreatureWorldPoint(point), hand != 0) : 0;
}

void StateCreatures::EndFightMove(Object* creature, int32_t duration) {
  Creature* c = AsCreatureThing(creature);
  // With no plain move waiting there is nothing to give a hold time to, and the queue must not be
  // pushed on.
  if (c == nullptr || c->body.fight.plainMoveQueued == 0) return;
  // The hold goes onto the move before the queue is advanced, so a move started by the next call
  // already has its duration.
  c->body.SetLastMoveHold(duration);
  c->body.PerformNextQueuedMove();
}

bool StateCreatures::CreatureFighting(int32_t player) {
  Creature* c = AsCreatureThing(PlayerCreature(player));
  return c != nullptr && c->IsFighting() != 0;
}

int32_t StateCreatures::CreatureCurrentAction(int32_t player) {
  Creature* c = AsCreatureThing(PlayerCreature(player));
  return c != nullptr ? c->CurrentAction() : 0;
}

int32_t StateCreatures::CreatureQueuedFightMoves(int32_t player) {
  Creature* c = AsCreatureThing(PlayerCreature(player));
  return c != nullptr ? c->body.fight.queueCount : 0;
}

// Being in a fight is taken as having an opponent; FightZone looks at the body's opponent itself.
bool StateCreatures::CreatureHasOpponent(int32_t player) { return CreatureFighting(player); }

// Gives -1 for no zone: no fight, no thing, or a thing that is neither the own creature nor its
// opponent. A third creature standing by the arena therefore gets -1.
int32_t StateCreatures::FightZone(int32_t player, Object* thing, const TW3DVector& point) {
  Creature* own = AsCreatureThing(PlayerCreature(player));
  if (own == nullptr || own->IsFighting() == 0 || thing == nullptr) return -1;
  // A hit on the own creature is a block wherever the point lies.
  if (thing == own) return kFightMoveBlock;
  Creature* other = AsCreatureThing(thing);
  auto* opponent = own->body.Opponent();
  // Opponent() gives a body, not a creature, so the match is made on the address of the other
  // creature's body.
  if (other == nullptr || opponent == nullptr || &other->body != opponent) return -1;
  return opponent->FightZoneOfHit(point);
}

void StateCreatures::MarkFightMoveAt(int32_t player, const TW3DVector& point, bool own) {
  Creature* c = AsCreatureThing(PlayerCreature(player));
  if (c != nullptr && c->IsFighting() != 0) c->body.AddFightGesture(own ? 1 : 0, point);
}

// False also when the body takes no marker for the point, not only outside a fight.
bool StateCreatures::MarkLandFightMove(int32_t player, const MapCoords& point) {
  Creature* c = AsCreatureThing(PlayerCreature(player));
  return c != nullptr && c->IsFighting() != 0 && c->body.AddFightGestureTowards(CreatureWorldPoint(point));
}

// Fills three parallel arrays, each of which must hold room entries, and returns how many were
// written. Entries past that count are left alone.
int32_t StateCreatures::CreatureSpellRows(int32_t player, int32_t* rows, int32_t* gestures, int32_t* spells,
                                          int32_t room) {
  Creature* c = AsCreatureThing(PlayerCreature(player));
  if (c == nullptr || c->IsFighting() == 0 || room <= 0) return 0;
  CreatureFightSpellRow found[kSpellSeedInfoCount];
  // Capped twice: the local array holds kSpellSeedInfoCount rows and the caller's hold room. With
  // room 3, at most 3 rows are asked for.
  const int32_t n = CreatureFightSpellRows(*c, found, std::min(room, kSpellSeedInfoCount));
  for (int32_t i = 0; i < n; ++i) {
    rows[i] = found[i].row;
    gestures[i] = found[i].gesture;
    spells[i] = found[i].spell;
  }
  return n;
}

// The row does not change the aim: every gesture's move, the fight gesture's
// special strike (-1) and each spell, starts at the rear bone.
bool StateCreatures::AimFightMove(int32_t player, int32_t /*row*/) {
  Creature* c = AsCreatureThing(PlayerCreature(player));
  return c != nullptr && c->IsFighting() != 0 && c->body.AddFightGestureAtOpponent();
}

void StateCreatures::TellCreaturesFlying(Object* thing) {
  Creature::CatchThrownObject(thing, PhysicsObject::FindForObject(thing));
}

GPlayer* StateCreatures::HandStatusPlayer(GInterfaceStatus* status) {
  return status != nullptr ? status->GetPlayer() : nullptr;
}

Object* StateCreatures::HandStatusHeld(GInterfaceStatus* status) {
  return status != nullptr ? status->GetHeldObject() : nullptr;
}
