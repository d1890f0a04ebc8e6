/*
 * Decides whether a creature takes up a reaction, how strongly it draws it, and what the creature
 * does about it. CanReact tests the creature's own state, Interest weighs one reaction (0 means no
 * interest), and Start keeps the current plan, usually forces a new one and joins the reaction.
 * Start repeats neither test, so both belong before it. Forcing must come before joining, because
 * Creature::StartPlan ends any reaction still held. The results live on the creature: its plan,
 * the reaction and its subject, the desires, what it has learned, and the CreatureReactionState
 * record that Archive saves.
 */
#include "game/world/creature/creaturereaction.h"

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/leash.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturechoice.h"
#include "game/world/creature/creaturecontrol.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/gmap.h"
#include "game/world/magic/reaction.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/teleport.h"
#include "game/world/mapwalks.h"
#include "game/world/things/physicsobject.h"

namespace cr = creaturereact;

namespace {

constexpr const char* kSource = "CreatureReaction";
constexpr int32_t kComputerKind = 2;
constexpr int32_t kNeutralKind = 3;
constexpr int32_t kActionCatch = 237;
constexpr int32_t kActionInspectCreature = 63;
constexpr int32_t kActionLookAtFlyingObject = 80;
constexpr int32_t kActionPutOutFire = 238;
constexpr int32_t kActionRunAwayFromObject = 16;
constexpr int32_t kActionLookAtHandNow = 8;
constexpr int32_t kActionExamineByLooking = 20;
constexpr int32_t kActionSleepAtHome = 17;
constexpr int32_t kActionRunAwayFromPos = 156;
constexpr int32_t kActionExaminePos = 157;
constexpr int32_t kMagicWater = 22;
constexpr int32_t kMagicTreeType = 21;
constexpr int32_t kMagicShieldType = 19;
constexpr int32_t kSourceFright = 19;
constexpr int32_t kSourceDeath = 48;
constexpr int32_t kCopySearchSteps = 64;
// The saved type of an interface status (a player's hand), the subject of a
// hand's pick-up.
constexpr int32_t kInterfaceStatusSaveType = 101;
// Thing flags that keep the creature from reacting: on a ground object,
// locked, and the hand resting on it.
constexpr uint16_t kNoReactFlags = 0x0080 | 0x0400 | 0x0010;

// Gives null for a null pointer or for a thing that is no Reaction; callers take that as nothing
// to do.
Reaction* AsReaction(GameThing* r) { return dynamic_cast<Reaction*>(r); }

// Only the low byte of the row's priority counts, so the result is 0 to 255: a priority of 300
// would read as 44.
int32_t BaseInterest(int32_t kind) { return ReactionKindRowOf(kind).priority & 0xFF; }

GameWorld& World() { return CurrentGame().World(); }

// The creature has a player and that player is not the computer's.
bool PlayerDriven(const Creature& c) {
  // The owner is tested first, so the player kind is never asked for a creature without one.
  return c.Owner() != nullptr && World().PlayerKind(c.Owner()) != kComputerKind;
}

// Two null players compare equal and so count as allied; one null player against a real one does
// not.
bool Allied(GPlayer* a, GPlayer* b) { return a == b || (a != nullptr && b != nullptr && World().PlayersAllied(a, b) != 0); }

// A subject that is null or has no place on the map counts as not visible, so callers may pass it
// unchecked.
bool Visible(const Creature& c, GameThing* subject) {
  auto* placed = dynamic_cast<GameThingWithPos*>(subject);
  return placed != nullptr && c.CanSeePosition(placed->position) != 0;
}

// Drops the fraction: at ten turns a second, 1.27 seconds would give 12 turns.
int32_t SecondsToTurns(float seconds) { return static_cast<int32_t>(seconds * static_cast<float>(kCreatureTurnsPerSecond)); }

// A forced plan: the desire, the action, its object and (none: the object)
// its target.
void Force(Creature& c, int32_t desire, int32_t action, GameThing* object, GameThing* target = nullptr) {
  // The object always fills the plan's target slot. The optional last argument fills the plan's
  // desire object, which is the object again when none is given. The two final ones set the learn
  // and tell-partner flags, and the plan gets kForcedPlanPriority.
  c.ForceAction(desire, target != nullptr ? target : object, action, object, nullptr, 1, 1);
}

// The belief's thing (the plan names things).
GameThing* ThingOf(CreatureBelief* b) { return b != nullptr ? b->thing : nullptr; }

// Never null, so plans about the creature itself always have an object, even before it holds a
// belief about itself.
GameThing* Self(Creature& c) { return c.mind.selfBelief != nullptr ? c.mind.selfBelief : &c; }

// The subject reacted to, then the reaction joined.
void JoinWith(Creature& c, GameThing* reaction, GameThing* thing) {
  // Must follow Force: a forced plan ends the reaction held before, which would undo what is set
  // here. Join comes second so that the subject is already in place when the reaction becomes
  // current.
  c.reactingTo = thing;
  creaturereaction::Join(c, reaction);
}

GameThing* SubjectOf(GameThing* reaction) {
  Reaction* r = AsReaction(reaction);
  return r != nullptr ? r->Subject() : nullptr;
}

// A spell seen counts unless a spell not cast by a creature belongs to a
// computer (or, where asked, a neutral) player.
bool CountsAsSeen(Spell* s, bool neutralToo) {
  // The caster is tested before the owner, so a creature's spell counts even when its player is
  // the computer.
  if (s->caster != nullptr && s->caster->AsCreature() != nullptr) return true;
  const int32_t kind = World().PlayerKind(s->owner);
  return !(kind == kComputerKind || (neutralToo && kind == kNeutralKind));
}

// Cast from a spell icon without a seed's power behind it.
bool FromIconUnseeded(Spell* s) { return s->caster != nullptr && s->caster->AsSpellIcon() != nullptr && s->seed == nullptr; }

// The first thing other than the creature a square spiral of cells finds
// from the point.
GameThing* FindCopyTarget(Creature& c, const MapCoords& start) {
  // Looks at 64 cells at most, the starting cell among them. Gives null when there is no map or
  // nothing is found, and the caller then starts no copying.
  GMap* map = TheGameMap();
  if (map == nullptr) return nullptr;
  MapCoords at = start;
  int32_t turn = 1, leg = 1;
  for (int32_t i = 0; i < kCopySearchSteps; ++i) {
    // A position without a cell is passed over, but the spiral still steps on from it and may come
    // back onto the map.
    if (MapCell* cell = map->GetCell(at)) {
      for (Object* o = cell->FindObject(-1, nullptr); o != nullptr; o = cell->FindObject(-1, o))
        if (o != &c) return o;
    }
    // The turn and leg counters carry the spiral's state from step to step, so they are set once
    // outside the loop and never reset within it.
    const CellStep step = SpiralSearchStep(&turn, &leg);
    at.StepCell(MapCellStep{step.dx, step.dz});
  }
  return nullptr;
}

// ---- interest handlers ----

int32_t InterestCreature(Creature& c, Reaction* r) {
  // Ignores itself, its plan's present target and its agenda partner, since it is already busy
  // with those. Obedience bars this kind outright, even during a spell copy, where CanReact would
  // let it through.
  GameThing* s = r->Subject();
  if (s == &c || c.actions.obedience != 0 || c.IsFighting() != 0 || s == c.mind.plan.target) return 0;
  if (c.agenda.partner != nullptr && s == c.agenda.partner) return 0;
  CreatureBelief* b = CreatureGetBeliefAbout(&c, s);
  if (b == nullptr) return 0;
  // The wait is kept per belief, so meeting one creature does not delay the reaction to another. A
  // stored turn of 0 means no reaction yet.
  const int32_t now = CurrentGameTurn();
  const int32_t interval = SecondsToTurns(static_cast<float>(cr::kCreatureReactionSeconds));
  if (b->lastReactionTurn != 0 && now - b->lastReactionTurn <= interval) return 0;
  // Asking is not free of effects: the turn is stamped here, so a second call for the same
  // creature within the interval gives 0 even if the first answer was never acted on.
  b->lastReactionTurn = now;
  return 255;
}

int32_t InterestFlying(Creature& c, Reaction* r) {
  if (!PlayerDriven(c)) return 0;
  GPlayer* p = r->GetPlayer();
  // Objects of a player who is neither the owner nor allied pass only on a draw of 0 to 2. The
  // draw comes before the later tests, so moving it would change how many random numbers the game
  // uses.
  if (p != nullptr && p != c.Owner() && !Allied(p, c.Owner()) && GameRand(100, kSource, __LINE__) > 2) return 0;
  const int32_t now = CurrentGameTurn();
  // The quiet time runs from the turn Start stores when it takes up a flying object; 0 means none
  // so far.
  if (c.mind.lastFlyingReactionTurn != 0 && now - c.mind.lastFlyingReactionTurn <= cr::kQuietTurns) return 0;
  if (c.CurrentAction() == kActionCatch) return 0;
  auto* o = dynamic_cast<Object*>(r->Subject());
  // The object must have a physics object, be off the ground and be in sight, all at this moment.
  // Start asks again whether it is airborne, as it may have landed since.
  if (o == nullptr || PhysicsObject::FindForObject(o) == nullptr || o->IsAirborne() == 0 || !Visible(c, o)) return 0;
  return BaseInterest(cr::kFlyingObject);
}

int32_t InterestFire(Creature& c, Reaction* r) {
  auto* o = dynamic_cast<Object*>(r->Subject());
  // The creature's own burning is answered by its fire check (the run to
  // the sea), not by running away from itself.
  if (o == nullptr || o == &c) return 0;
  const float d = c.position.Distance(o->position);
  const float subjectHeight = o->GetDisplayHeight();
  // The two must be closer than their radii added together. Written as a negated "less than", so a
  // distance that is no number also gives no interest.
  if (!(d < c.GetRadius() + o->GetRadius())) return 0;
  // The height is checked above zero before the division. A creature 3 high reacts to a burning
  // object 10 high (0.3) but not to one 20 high (0.15).
  if (!(subjectHeight > 0.0f) || !(c.GetDisplayHeight() / subjectHeight > 0.2f)) return 0;
  return BaseInterest(cr::kFire);
}

int32_t InterestHandPickUp(Creature& c, Reaction* r) {
  if (!PlayerDriven(c)) return 0;
  GameThingWithPos* s = r->Subject();
  if (s == nullptr || s->GetSaveType() != kInterfaceStatusSaveType) return 0;
  const int32_t number = World().StatusPlayerNumber(s);
  // Only the hand of the creature's own player counts; a negative number means the status belongs
  // to no player.
  if (number < 0 || number != c.OwnerNumber()) return 0;
  // An interface status derives from the placed thing alone, so the placed
  // thing's address is the status's.
  Object* held = CurrentGame().Creatures().HandStatusHeld(reinterpret_cast<GInterfaceStatus*>(s));
  if (held == nullptr || !Visible(c, s)) return 0;
  // Three times the base interest, cut to a byte: a base of 80 gives 240, but a base of 100 gives
  // 300 and wraps to 44. Check this product when changing the row's priority.
  return (3 * BaseInterest(cr::kHandPickUp)) & 0xFF;
}

int32_t InterestCrushed(Creature& c, Reaction* r) {
  if (!PlayerDriven(c)) return 0;
  GPlayer* p = r->GetPlayer();
  // Unlike flying objects, an ally gets no exemption here: anyone but the owner passes only on a
  // draw of 0 to 2.
  if (p != nullptr && p != c.Owner() && GameRand(100, kSource, __LINE__) > 2) return 0;
  const int32_t now = CurrentGameTurn();
  if (c.mind.lastCrushedReactionTurn != 0 && now - c.mind.lastCrushedReactionTurn <= cr::kQuietTurns) return 0;
  if (c.mind.plan.desire == 2 || r->Subject() == &c) return 0;
  return Visible(c, r->Subject()) ? BaseInterest(cr::kObjectCrushed) : 0;
}

int32_t InterestFight(Creature& c, Reaction* r) {
  GameThing* s = r->Subject();
  if (s == &c || c.CurrentAction() == kActionFight) return 0;
  Creature* other = s != nullptr ? s->AsCreature() : nullptr;
  if (other == nullptr || !Visible(c, s)) return 0;
  // A fight against this very creature is not something to watch, so the other's opponent is
  // compared with it.
  CreatureBody* opponent = other->body.Opponent();
  if (opponent != nullptr && opponent->GetCreature() == &c) return 0;
  return BaseInterest(cr::kFight);
}

int32_t InterestTeleport(Creature& c, Reaction* r) {
  auto* t = dynamic_cast<MagicTeleport*>(r->Subject());
  // Only a teleport that shortens this creature's way is of interest; a subject that is no
  // teleport gives 0.
  return t != nullptr && t->IsShortcut(&c) ? BaseInterest(cr::kTeleport) : 0;
}

// ---- start handlers ----

void StartCreature(Creature& c, GameThing* subject, GameThing* reaction) {
  // Only looks for a belief and does not ask for one to be made. Without one the score is 0, so
  // the creature joins the reaction but keeps its present plan.
  CreatureBelief* b = CreatureFindBelief(c, subject);
  const float s = b != nullptr ? CreatureObjectScore(&c, b, cr::kCreature) : 0.0f;
  // (A forced plan leaves the reaction held before, and with it the thing
  // reacted to: the subject is set after it.)
  if (b != nullptr && subject != c.mind.plan.target && s > 0.0f) Force(c, 6, kActionInspectCreature, subject);
  JoinWith(c, reaction, subject);
}

void StartFire(Creature& c, GameThing* subject, GameThing* reaction) {
  CreatureBelief* b = CreatureGetBeliefAbout(&c, subject);
  CreatureBelief* p = b != nullptr ? CreatureGetBeliefForPlanObject(&c, b) : nullptr;
  const float need = c.GetMagicTypeValue(kMagicWater);
  // Practised means the practices have reached the full value needed: with 4 needed, 3 give 0.75
  // and fail, 4 give 1 and pass. A need of zero or less never counts as practised and avoids the
  // division.
  const bool practised =
      need > 0.0f && static_cast<float>(c.mind.learning.magicPractices[kMagicWater]) / need >= 1.0f;
  // Putting the fire out takes a belief to plan with, enough practice, and desire 1 times the
  // target's score above 0.05. Failing any of these the creature runs away.
  if (p != nullptr && c.mind.desires.value[1] * CreatureTargetScore(&c, p, 1) > 0.05f && practised)
    Force(c, 1, kActionPutOutFire, subject, ThingOf(p));
  else
    Force(c, 5, kActionRunAwayFromObject, subject);
  JoinWith(c, reaction, subject);
}

void StartTeleport(Creature& c, GameThing* subject, GameThing* reaction) {
  if (auto* t = dynamic_cast<MagicTeleport*>(subject)) {
    // Where it was heading: the far point it is sent to takes it nearest,
    // and its walk goes on from there (the creature's onward point).
    c.reactionState.teleportDestination = c.GetTargetPoint();
    // TeleportTo builds its last walk from this point, so it must be set before the creature is
    // carried across. It is taken before Force replaces the plan.
    c.onwardPoint = c.reactionState.teleportDestination;
    t->RememberTraveller(&c, c.reactionState.teleportDestination);
  }
  Force(c, 6, kActionGoToTeleport, subject);
  c.reactionState.handlerRan = 1;
  // While this is set CanReact refuses every kind, so nothing else interrupts the journey.
  c.mind.teleportControl = 1;
  JoinWith(c, reaction, subject);
}

void StartHandPickUp(Creature& c, GameThing* subject, GameThing* reaction) {
  c.savedPlan = c.mind.plan;
  Force(c, 6, kActionLookAtHandNow, Self(c));
  JoinWith(c, reaction, subject);
  // 60 seconds plus a random part of up to 60 more, turned into turns and held to 16 bits, the
  // range Archive accepts on loading.
  c.reactionState.activityCountdown = static_cast<int32_t>(static_cast<uint16_t>(
      SecondsToTurns(60.0f + GameFloatRand(60.0f, kSource, __LINE__))));
}

}  // namespace

// ---- the record ----

void CreatureReactionState::Archive(GameArchive& ar) {
  // The same calls save and load, so their order is the saved layout; adding or moving one changes
  // how existing saves are read.
  ar.Field(spellCopy);
  ar.Field(handlerRan);
  ar.Field(activityCountdown);
  ar.Field(impressed);
  ar.Coords(teleportDestination);
  ar.Thing(copyTarget);
  ar.Field(copyMagicType);
  // Checked only after a successful read. The magic type must be 0 to 41 and the countdown must
  // fit 16 bits; comparing the impression with itself rejects a value that is no number.
  if (ar.Reading() && ar.Ok() && (copyMagicType < 0 || copyMagicType > 41 || activityCountdown < 0 ||
                                  activityCountdown > 0xFFFF || !(impressed == impressed)))
    ar.Fail("creature reaction words are out of range");
}

namespace creaturereaction {

int CanReact(Creature& c, int32_t kind) {
  if (c.IsActive() == 0 || c.GetLife() == 0.0f) return 0;
  if (c.reactionReady == 0) return 0;
  // (No dance is ever being edited: the dance editor is not part of the game.)
  if ((c.mapFlags & kNoReactFlags) != 0) return 0;
  // An obedient creature reacts only while it is copying a spell; FleeOrExamineSpell sets that
  // flag.
  if (c.actions.obedience != 0 && c.reactionState.spellCopy == 0) return 0;
  if (c.IsFighting() != 0 || c.CurrentAction() == kActionFight) return 0;
  if (CreatureBody* opponent = c.body.Opponent())
    if (Creature* other = opponent->GetCreature(); other != nullptr && other->CurrentAction() == kActionFight) return 0;
  // The busy words: dying, the hand's interaction and a gift being taken.
  if (c.dying != 0 || c.handInteractState != 0 || c.handGift != 0) return 0;
  // The only test that depends on the kind: a mimicking creature is drawn away only by a base
  // interest above 150.
  if (c.mind.learning.mimic.mimicking != 0 && BaseInterest(kind) <= 150) return 0;
  if (c.mind.teleportControl != 0) return 0;
  return 1;
}

int32_t Interest(Creature& c, GameThing* reaction) {
  Reaction* r = AsReaction(reaction);
  if (r == nullptr) return 0;
  const int32_t kind = r->ReactionKind();
  GameThing* s = r->Subject();
  switch (kind) {
    case cr::kFleeFromSpell: {
      auto* spell = dynamic_cast<Spell*>(s);
      // A creature does not take fright at its own spell; other spells are weighed by the rule for
      // all living things.
      if (spell != nullptr && spell->caster == &c) return 0;
      return livingreaction::Interest(&c, reaction);
    }
    case cr::kCreature: return InterestCreature(c, r);
    case cr::kFood: return PlayerDriven(c) && Visible(c, s) ? BaseInterest(kind) : 0;
    // These three ask only for a human or neutral player's creature, not that the subject be in
    // sight.
    case cr::kMagicTree:
    case cr::kBall:
    case cr::kStoragePit: return PlayerDriven(c) ? BaseInterest(kind) : 0;
    case cr::kFlyingObject: return InterestFlying(c, r);
    case cr::kFire: return InterestFire(c, r);
    case cr::kHandPickUp: return InterestHandPickUp(c, r);
    case cr::kHandUsingTotem: return PlayerDriven(c) && Visible(c, s) ? BaseInterest(kind) : 0;
    case cr::kObjectCrushed: return InterestCrushed(c, r);
    case cr::kFight: return InterestFight(c, r);
    case cr::kTeleport: return InterestTeleport(c, r);
    case cr::kDeath: return s != nullptr && s->AsCreature() != nullptr ? BaseInterest(kind) : 0;
    default: return livingreaction::Interest(&c, reaction);
  }
}

void Start(Creature& c, int32_t kind, GameThing* subject, GameThing* reaction) {
  // Must be copied before any handler forces a plan, or the plan to go back to would be lost.
  c.savedPlan = c.mind.plan;
  auto* spell = dynamic_cast<Spell*>(subject);
  switch (kind) {
    case cr::kFleeFromObject:
    case cr::kFleeFromSpell:
      // The flight needs the spell's magic type: a kind 0 posted at a thing
      // that is no spell is not taken up.
      if (spell != nullptr) FleeOrExamineSpell(c, reaction, spell->magicType, subject);
      return;
    case cr::kNiceSpell:
    case cr::kImpressiveSpell:
      if (spell != nullptr) ExamineSpellEvent(c, reaction, spell->magicType, subject);
      return;
    case cr::kMagicTree: ExamineSpellEvent(c, reaction, kMagicTreeType, subject); return;
    case cr::kShield: ExamineSpellEvent(c, reaction, kMagicShieldType, subject); return;
    case cr::kCreature: StartCreature(c, subject, reaction); return;
    case cr::kFood:
      CreatureGetBeliefAbout(&c, subject);
      JoinWith(c, reaction, subject);
      return;
    case cr::kFlyingObject: {
      // Stamped before the airborne test, so the quiet time starts even when the object has landed
      // and nothing more is done.
      c.mind.lastFlyingReactionTurn = CurrentGameTurn();
      auto* o = dynamic_cast<Object*>(subject);
      if (o == nullptr || o->IsAirborne() == 0) return;
      CreatureGetBeliefAbout(&c, subject);
      Force(c, 6, kActionLookAtFlyingObject, subject);
      JoinWith(c, reaction, subject);
      return;
    }
    case cr::kFire: StartFire(c, subject, reaction); return;
    case cr::kBall:
      c.mind.desires.MakeDominant(3, 1.3f);
      JoinWith(c, reaction, subject);
      return;
    case cr::kHandPickUp: StartHandPickUp(c, subject, reaction); return;
    case cr::kHandUsingTotem:
      CreatureGetBeliefAbout(&c, subject);
      Force(c, 6, kActionExamineByLooking, subject);
      NoteSeenAction(c, 0, 2);
      JoinWith(c, reaction, subject);
      return;
    case cr::kObjectCrushed:
      c.mind.lastCrushedReactionTurn = CurrentGameTurn();
      CreatureGetBeliefAbout(&c, subject);
      Force(c, 6, kActionExamineByLooking, subject);
      JoinWith(c, reaction, subject);
      return;
    case cr::kFight: return;  // watched from afar: never taken up
    case cr::kTeleport: StartTeleport(c, subject, reaction); return;
    case cr::kStoragePit:
      CreatureGetBeliefAbout(&c, subject);
      NoteSeenAction(c, 0, 3);
      JoinWith(c, reaction, subject);
      return;
    case cr::kDeath:
      JoinWith(c, reaction, subject);
      c.mind.desires.AddToSource(kSourceDeath, 1.0f);
      return;
    case cr::kFainting:
      Force(c, 8, kActionSleepAtHome, Self(c));
      // The creature itself, not the subject, is recorded as the thing reacted to, so Join is
      // called directly here in place of JoinWith.
      c.reactingTo = &c;
      Join(c, reaction);
      return;
    case cr::kConfused:
      CreatureGetBeliefAbout(&c, subject);
      Force(c, 8, kActionExamineByLooking, subject);
      c.reactingTo = &c;
      Join(c, reaction);
      return;
    default:
      // Kinds without a creature rule take the living's response.
      c.Living::ReactionAct(kind, subject, reaction);
      return;
  }
}

void Join(Creature& c, GameThing* reaction) {
  Reaction* r = AsReaction(reaction);
  if (r == nullptr) return;
  // The link is made on both sides: the creature holds the reaction and the reaction lists the
  // creature. The immediate effect comes last, once.
  c.currentReaction = reaction;
  r->AddParticipant(&c);
  AtOnce(c, reaction);
}

void AtOnce(Creature& c, GameThing* reaction) {
  Reaction* r = AsReaction(reaction);
  GameThing* s = r != nullptr ? r->Subject() : nullptr;
  // Leaves here also when the thing was no Reaction, so the pointer can be used without a check
  // below.
  if (s == nullptr || s == &c) return;
  Creature* other = s->AsCreature();
  const float i = other != nullptr ? other->GetReactionImpression(reaction, &c) : r->GetPriority(&c);
  // The owner's own reactions impress the creature, even when the subject is another creature.
  // Otherwise a creature subject changes the attitude to it: an impression of 0.5 adds 2 in the
  // first case and 6 in the second. Any other subject has no effect.
  if (r->GetPlayer() != nullptr && r->GetPlayer() == c.Owner()) {
    c.reactionState.impressed += 4.0f * i;
  } else if (other != nullptr) {
    c.mind.attitudes.AddToValueB(other, 12.0f * i);
  }
}

// Stand-in: the reaction records (ReactionInfo) keep no creature columns: the kind's creature duration and
// repeat interval are the living's (its first and second response values), with the kind's falloff as the
// closeness weight. Replaced by: the reaction records' creature duration and repeat interval.
int32_t Duration(Creature& c, GameThing* subject, int32_t kind, float distance) {
  if (kind == cr::kCreature) return c.Living::ReactionDuration(subject, kind, distance);
  const ReactionKindRow& row = ReactionKindRowOf(kind);
  if (!(row.radius > 0.0f)) return 0;
  const float w = row.falloff;
  // Longest close by, falling with distance. With radius 100, falloff 0.5 and base 200, it gives
  // 200 at distance 0, 150 at 50 and 100 at 100. The radius test above keeps the division from
  // zero.
  return static_cast<int32_t>(((row.radius - distance) * w / row.radius + (1.0f - w)) * static_cast<float>(row.baseA1));
}

int32_t Repeat(Creature& c, GameThing* subject, int32_t kind, float distance) {
  if (kind == cr::kCreature) return c.Living::ReactionRepeat(subject, kind, distance);
  const ReactionKindRow& row = ReactionKindRowOf(kind);
  if (!(row.radius > 0.0f)) return 0;
  const float w = row.falloff;
  // Runs opposite to Duration: nearer things repeat sooner. With radius 100, falloff 0.5 and base
  // 200, it gives 100 at distance 0, 150 at 50 and 200 at 100.
  return static_cast<int32_t>((w * distance / row.radius + (1.0f - w)) * static_cast<float>(row.baseA2));
}

int32_t NoteSeenAction(Creature& c, int32_t kind, int32_t n) {
  if (n == 6) return 0;
  // Kind 0 numbers skills and kind 1 magic types, each with its own limit. Other kinds and numbers
  // out of range teach nothing, and 6 is passed over for both. The result is always 0.
  const int32_t limit = kind == 0 ? CreatureActionsKnownAbout::kSkills : CreatureActionsKnownAbout::kMagicTypes;
  if ((kind == 0 || kind == 1) && n >= 0 && n < limit) c.mind.learning.LearnKnown(c, kind, n, true);
  return 0;
}

void ExamineSpellEvent(Creature& c, GameThing* reaction, int32_t magicType, GameThing* subject) {
  Reaction* r = AsReaction(reaction);
  if (r == nullptr) return;
  GPlayer* p = r->GetPlayer();
  // An event of a player neither the owner nor allied is ignored. A creature without an owner
  // therefore answers only events that have no player.
  if (p != nullptr && p != c.Owner() && !Allied(p, c.Owner())) return;
  auto* spell = dynamic_cast<Spell*>(r->Subject());
  if (spell != nullptr && FromIconUnseeded(spell)) return;
  if (spell == nullptr && magicType == kMagicTreeType) return;
  // A spell forces a look and teaches its type only until it is marked as noticed. The mark is set
  // on the spell and names no creature, so one creature's look serves for others; later ones still
  // join.
  if (spell == nullptr || (!spell->IsSeedNoticed() && CountsAsSeen(spell, false))) {
    // Set before Force, because the action is started inside that call and the position should be
    // in place by then.
    if (GameThingWithPos* placed = r->Subject()) c.mind.reactionPosition = placed->GetMapPosition();
    Force(c, 6, kActionExaminePos, Self(c));
    NoteSeenAction(c, 1, magicType);
    if (spell != nullptr) spell->SetSeedNoticed(true);
  }
  JoinWith(c, reaction, subject);
}

void FleeOrExamineSpell(Creature& c, GameThing* reaction, int32_t magicType, GameThing* subject) {
  c.mind.desires.AddToSource(kSourceFright, 0.5f);
  GInterfaceStatus* leash = CreatureLeashHolder(c);
  const bool leashTwo = leash != nullptr && c.OwnerNumber() >= 0 && CurrentGame().Leash().LeashMode(c.OwnerNumber()) == 2;
  // Flight needs some of desire 5 and is held back when the creature is on a leash in mode 2; it
  // then examines the place.
  const bool flee = c.mind.desires.value[5] > 0.0f && !leashTwo;
  if (auto* placed = dynamic_cast<GameThingWithPos*>(subject)) c.mind.reactionPosition = placed->GetMapPosition();
  if (flee)
    Force(c, 5, kActionRunAwayFromPos, Self(c));
  else
    Force(c, 6, kActionExaminePos, Self(c));
  auto* spell = dynamic_cast<Spell*>(SubjectOf(reaction));
  if (spell != nullptr) {
    // Ends before the join: the plan forced above stands, but nothing is learned and the reaction
    // is not taken up.
    if (FromIconUnseeded(spell)) return;
    if (CountsAsSeen(spell, true) && !spell->IsSeedNoticed()) {
      NoteSeenAction(c, 1, magicType);
      spell->SetSeedNoticed(true);
    }
  } else {
    NoteSeenAction(c, 1, magicType);
  }
  // Copying needs a held leash and a known magic type. It is asked after NoteSeenAction, which has
  // just written to the same learning record.
  if (leash != nullptr && c.mind.learning.known.IsKnown(1, magicType)) {
    TW3DVector end{};
    if (CreatureLeashEnd(c, &end)) {
      // The leash's end picks the target: the search starts at the cell there, and finding nothing
      // leaves the copy state untouched.
      if (GameThing* found = FindCopyTarget(c, MapCoords::FromWorldWithHeight(end))) {
        c.reactionState.copyTarget = found;
        c.reactionState.copyMagicType = magicType;
        c.SetCopySpellRoutine(magicType, found);
        c.reactionState.spellCopy = 1;
      }
    }
  }
  JoinWith(c, reaction, subject);
}

}  // namespace creaturereaction
