// The creature's answers to what the game asks every placed thing (is it a
// creature, how big, whose, may the hand take it, ...), and its saved record.
#include <cmath>
#include <vector>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/world/creature/creaturemindfile.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/creature/creatureplans.h"
#include "game/world/temple/temple.h"

GPlayer* Creature::GetPlayer() { return owner_; }

float Creature::GetAlignmentChangeRate() const { return CreatureKindValuesOf(kind_).alignmentChangeRate; }

float Creature::GetRadius() { return body.Radius(); }

float Creature::GetDisplayHeight() { return body.userSize * kCreatureHeightAtScale1; }

int32_t Creature::GetMeshIndex() {
  // The kind's body mesh until the body draws itself.
  GLivingInfo* record = LivingInfo();
  return record != nullptr ? record->BodyMesh() : 0;
}

int32_t Creature::GetHelpTextId() {
  // Read by the local display only: whose creature it is decides the text.
  const int32_t text = Living::GetHelpTextId();
  const int32_t kindNumber = CreatureKindValuesOf(kind_).kindNumber;
  if (kindNumber == 12 || kindNumber == 13) return text;
  return ownerNumber_ != CurrentGame().Control().LocalPlayerNumber() ? text + 1 : text;
}

int32_t Creature::GetHelpTextParameter() { return GetHelpTextId(); }

int Creature::HasMoved() { return body.moveState == kBodyMoving ? 1 : 0; }

uint32_t Creature::GetAge() { return static_cast<uint32_t>(physique.age); }
void Creature::SetAge(uint32_t years) { physique.age = static_cast<int32_t>(years); }

bool Creature::IsInGroup() { return CurrentAction() == kActionPracticeDance || attached[1] != nullptr || attached[2] != nullptr; }

Citadel* Creature::GetCitadel() const {
  const Temples* temples = BoundTemples();
  return owner_ != nullptr && temples != nullptr ? temples->Of(ownerNumber_) : nullptr;
}

TW3DVector Creature::GetFacingVector() const {
  return TW3DVector{10.0f * GameSin(body.heading), 0.0f, 10.0f * GameCos(body.heading)};
}

int32_t Creature::GetActivityCode() const {
  // The completed action's reaction column (the action table's integer the
  // reactions read; the table's columns are not named yet: its first word).
  if (completedAction < 0 || completedAction >= kCreatureActionInfoCount) return 27;
  return CreatureActionInfoTable()[completedAction].own.I32(0);
}

// Stand-in: the completed action's impression factor is 1 and every town knows the creature (the town's own
// value never stands in). Replaced by: the action table's impression column and the towns' creature attitudes.
float Creature::GetReactionImpression(GameThing* reaction, GameThingWithPos* watcher) {
  if (reaction == nullptr || watcher == nullptr) return 0.0f;
  ReactionSystem& reactions = CurrentGame().Reactions();
  const float value = reactions.ReactionPriority(reaction, watcher);
  const float impression = 1.0f;
  const float falloff = reactions.ReactionFalloff(reaction, position.Distance(watcher->position));
  return value * impression * falloff * reactions.ReactionWeight(watcher, reaction) * reactions.ReactionBonus(watcher) *
         body.userSize;
}

int Creature::CanBeFought() { return IsDead() == 0 ? 1 : 0; }

int Creature::ShouldBeFollowed(Creature* acting) {
  if (acting == nullptr) return 0;
  const int32_t mine = physique.age;
  const int32_t theirs = acting->physique.age;
  if (mine - theirs > 10 || theirs - mine > 10) return theirs < mine ? 1 : 0;
  // Equal ages rank by the game heap, alike on every machine.
  return HeapOffsetOf(acting) < HeapOffsetOf(this) ? 1 : 0;
}

int Creature::IsPerformingForPlayer() const {
  switch (CurrentAction()) {
    case kActionLookAtHand: case kActionLookAtCamera: case kActionGoToMiddleOfScreen: case kActionGoToHand:
    case kActionWaveAtPlayer: case kActionLookConfused:
      return 1;
    default:
      return 0;
  }
}

int Creature::IsInScriptSubAction() const {
  return agenda.count > 0 && agenda.slots[0].kind == kSubActionInScript ? 1 : 0;
}

void Creature::SetLocked(bool on) {
  if (on)
    mapFlags = static_cast<uint16_t>(mapFlags | kCreatureLockedFlag);
  else
    mapFlags = static_cast<uint16_t>(mapFlags & ~kCreatureLockedFlag);
}

float Creature::GetCameraHeading() const { return body.heading + 6.2831855f - 2.5f; }

int Creature::StopHandInteract() {
  body.ClearHandFlag();
  return 1;
}

MapCoords Creature::GetBodyMapPosition() const {
  return MapCoords(static_cast<int32_t>(body.position.x * kCreatureMapUnitsPerWorldUnit),
                   static_cast<int32_t>(body.position.z * kCreatureMapUnitsPerWorldUnit), position.height);
}

int Creature::IsDead() const {
  const int32_t action = CurrentAction();
  return action == kActionDie || action == kActionDeadForever ? 1 : 0;
}

// ---- the saved record ----

namespace {

void NameField(GameArchive& ar, char16_t (&name)[kCreatureNameSize]) {
  for (char16_t& c : name) {
    uint16_t v = static_cast<uint16_t>(c);
    ar.Field(v);
    c = static_cast<char16_t>(v);
  }
  name[kCreatureNameSize - 1] = 0;
}

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

void Creature::Archive(GameArchive& ar) {
  Living::Archive(ar);
  int32_t kindIndex = KindIndex();
  int32_t ownerNumber = ownerNumber_;
  ar.Field(kindIndex);
  ar.Field(ownerNumber);
  if (ar.Reading()) {
    if (!ar.Ok()) return;
    if (CreatureKindRecord(kindIndex) == nullptr) {
      ar.Fail("creature kind " + std::to_string(kindIndex) + " is not 0.." + std::to_string(kCreatureKindCount - 1));
      return;
    }
    if (ownerNumber < -1 || ownerNumber > 7) {
      ar.Fail("creature owner " + std::to_string(ownerNumber) + " is not a player (-1..7)");
      return;
    }
    GPlayer* owner = ownerNumber >= 0 ? CurrentGame().World().PlayerRecord(ownerNumber) : nullptr;
    if (ownerNumber >= 0 && owner == nullptr) {
      ar.Fail("creature owner " + std::to_string(ownerNumber) + " has no player record");
      return;
    }
    // A creature of the player that is on its way out (a wiped world's) is none.
    const Creature* present = owner != nullptr ? CurrentGame().World().PlayerCreature(owner) : nullptr;
    if (present != nullptr && (present->flags & kThingRemoved) == 0) {
      ar.Fail("player " + std::to_string(ownerNumber) + " has a creature already");
      return;
    }
    Init(position, CreatureKindRecord(kindIndex), owner, true);
  }
  NameField(ar, name);
  // The physique.
  ar.Field(physique.age);
  for (float* v : {&physique.strength, &physique.fatness, &physique.displayedFatness, &physique.energy, &physique.poo,
                   &physique.exhaustion, &physique.dehydration})
    ar.Field(*v);
  ar.Field(physique.avoidingObject);
  ar.Thing(physique.held);
  ar.Field(physique.turnsUpdated);
  ar.Field(physique.scale);
  ar.Field(physique.defaultSpeed);
  ar.Field(physique.alternateSpeed);
  // The body's place, heading, scale and speed level.
  ar.Vector(body.position);
  ar.Field(body.heading);
  ar.Field(body.userSize);
  ar.Field(body.requiredSpeed);
  ar.Field(body.moveState);
  ar.Field(body.planner.state);
  // The body's turn state.
  if (ar.Since(kSaveFormatCreatureBodies)) body.Archive(ar);
  // The mind.
  ar.Field(mind.plan.desire);
  ar.Field(mind.plan.action);
  ar.Field(mind.plan.priority);
  ar.Field(mind.forced);
  ar.Field(mind.forcedBeside);
  ar.Field(mind.onlyDesire);
  ar.Field(mind.repeatValue);
  ar.Field(mind.teleportControl);
  ar.Field(mind.lessonsGiven);
  ar.Field(mind.cellsNoted);
  ar.Coords(mind.notedCell);
  // The alignment and the creature's own state.
  ar.Field(alignment.value);
  ar.Field(alignment.pending);
  ar.Fields(statistics);
  ar.Field(bigSpellLimit);
  ar.Field(smallSpellLimit);
  ar.Field(spellLimitByte);
  ar.Fields(markings);
  ar.Field(leashState);
  ar.Field(dying);
  ar.Field(handInteractState);
  ar.Field(doNotSave);
  ar.Field(reactionReady);
  ar.Field(feedback);
  ar.Field(battlesWon);
  ar.Field(fightOver);
  ar.Field(lastFightHitTurn);
  ar.Field(attentionTimer);
  ar.Field(holdSwitch);
  ar.Field(releaseCounter);
  ar.Field(completedAction);
  ar.Field(mortal);
  ar.Coords(confinementCentre);
  ar.Field(confinementRadius);
  ar.Field(returning);
  ar.Field(homeBuildStage);
  ar.Coords(homePoint);
  ar.Coords(creationPoint);
  ar.Bytes(debugName, kCreatureDebugNameSize);
  debugName[kCreatureDebugNameSize - 1] = 0;
  ar.Field(developmentStage);
  ar.Field(stageCounter);
  ar.Field(watchedAverage);
  ar.Field(favouritesCapacity);
  ar.Field(tethered);
  ar.Field(tetherOwner);
  ar.Field(stopConfinement);
  ar.Field(pinned);
  ar.Coords(onwardPoint);
  ar.Field(fadeLock_);
  ar.Field(fade_);
  ar.Field(fadeTarget_);
  ar.Field(fadeRate_);
  ar.Field(fadeFurther);
  ar.Field(lastFlag);
  // The agenda's steps.
  int32_t steps = agenda.count;
  ar.Count(steps, CreatureSubActionAgenda::kSlots, "creature agenda steps");
  if (ar.Reading()) agenda.count = 0;
  // From the sub-action machine's format every slot is kept, in use or not
  // (a later Loop or a slot's leftover fields read them).
  const bool allSlots = ar.Since(kSaveFormatCreatureSubActions);
  const int32_t stored = allSlots ? CreatureSubActionAgenda::kSlots : steps;
  for (int32_t i = 0; i < stored && ar.Ok(); ++i) {
    CreatureSubAction step = ar.Reading() ? CreatureSubAction{} : agenda.slots[i];
    ar.Field(step.kind);
    ar.Field(step.argumentKind);
    ar.Vector(step.point);
    ar.Field(step.value);
    ar.Field(step.look);
    ar.Field(step.faceExpression);
    ar.Field(step.faceMilliseconds);
    if (ar.Since(kSaveFormatCreatureActions)) {
      ar.Thing(step.object);
      ar.Field(step.integer);
      ar.Field(step.spell);
      ar.Thing(step.orderCreature);
      ar.Field(step.orderedKind);
    }
    if (ar.Reading()) {
      if (allSlots)
        agenda.slots[i] = step;
      else
        agenda.Add(step);
    }
  }
  if (ar.Reading() && allSlots) agenda.count = steps;
  if (ar.Since(kSaveFormatCreatureActions)) {
    ar.Field(agenda.current);
    ar.Field(agenda.part);
    ar.Field(agenda.finalIndex);
    ar.Field(agenda.outsideArea);
    ar.Field(agenda.turns);
    ar.Field(agenda.stepTurns);
    if (ar.Since(kSaveFormatCreatureOwnWalk)) ar.Field(agenda.ownWalk);
    // The plan's objects and priorities, the only desire's timing.
    ar.Thing(mind.plan.desireObject);
    ar.Thing(mind.plan.target);
    ar.Thing(mind.plan.extra);
    ar.Fields(mind.plan.priorities);
    ar.Field(mind.onlyDesireTurns);
    ar.Field(mind.onlyDesireSeconds);
    // The per-action state.
    ar.Fields(actions.leftArea);
    ar.Fields(actions.liking);
    ar.Thing(actions.objectToUse);
    for (int32_t* v : {&actions.acting, &actions.isProcessing, &actions.restartPending, &actions.waiting,
                       &actions.obedience, &actions.idleTurns, &actions.expressionCounter, &actions.faceExpression})
      ar.Field(*v);
    ar.Coords(actions.sentBackTo);
    if (!ar.Since(kSaveFormatCreatureMind)) {
      // The older desire record: a change value and an end turn a desire.
      float change[kCreatureDesireCount];
      int32_t offUntil[kCreatureDesireCount];
      ar.Fields(change);
      ar.Fields(offUntil);
    }
    ar.Fields(actions.learningContext);
    ar.Field(actions.sync);
  } else if (ar.Reading()) {
    // An older creature: its own plan, no only desire, its liking from the balance records.
    mind.plan.desireObject = this;
    mind.plan.target = this;
    mind.onlyDesire = kNoDesire;
    InitActionLiking(actions.liking);
  }
  if (ar.Since(kSaveFormatCreatureMind)) {
    ArchiveMind(ar);
  } else if (ar.Reading()) {
    // An older creature: its desires as its kind and stage give them.
    mind.desires.Create(this, kind_, CreatureKindIndex(kind_), false);
    mind.desires.DrawCharacter(false);
    mind.desires.ActivateStage(developmentStage);
    CreatureAgenda(this).RefillQueue();
  }
  if (ar.Since(kSaveFormatCreatureHand)) {
    body.ArchiveSlaps(ar);
    ArchiveChecks(ar);
  }
  if (ar.Since(kSaveFormatCreatureSubActions)) {
    ar.Field(agenda.startPending);
    ar.Field(agenda.waitForBody);
    ar.Field(agenda.onceWord);
    ar.Fields(agenda.stopWords);
    ar.Thing(agenda.partner);
    ar.Field(agenda.offeringPlayer);
    ar.Field(agenda.gestureProgress);
    sub.Archive(ar);
  }
  if (ar.Since(kSaveFormatCreatureOwnBody)) {
    ar.Coords12(mind.drinkingPlace);
    ar.Coords12(mind.rememberedPlace);
    ar.Coords12(mind.destination);
    ar.Fields(mind.holdCounts);
    ar.Thing(sub.castSpell);
  }
  if (ar.Since(kSaveFormatCreaturePartnerActions)) {
    ar.Field(lastDanceTurn);
    ar.Field(lastDanceKind);
    ar.Thing(lastImpressedTown);
  }
  if (ar.Since(kSaveFormatCreatureWorldActions)) {
    ar.Coords(mind.reactionPosition);
    for (GameThing*& tree : plantedTrees.trees) ar.Thing(tree);
    ar.Field(plantedTrees.next);
    ar.Field(plantedTrees.count);
  }
  if (ar.Since(kSaveFormatCreaturePeriphery)) {
    ar.Field(mind.previousBodyScale);
    ar.Field(mind.previousBodyAlignment);
    for (int32_t t = 1; t <= kMindMagicTypes; ++t) ar.Field(mind.magicCharges[t]);
    ar.Thing(mind.moodBelief);
    ar.Field(mind.moodAmount);
    ar.Field(chat.linkBaseline[0]);
    ar.Field(chat.linkBaseline[1]);
  } else if (ar.Reading()) {
    for (int32_t t = 1; t <= kMindMagicTypes; ++t) mind.magicCharges[t] = static_cast<int32_t>(GetMagicTypeValue(t));
  }
  if (ar.Since(kSaveFormatCreatureFights)) ArchiveFights(ar);
  if (ar.Since(kSaveFormatCreatureBeliefs)) CreatureArchiveBeliefs(*this, ar);
  if (ar.Since(kSaveFormatCreatureLearning)) {
    mind.learning.Archive(ar);
  } else if (ar.Reading()) {
    mind.learning.GiveInitialLesson();
  }
  if (ar.Since(kSaveFormatCreaturePhysique)) CreatureArchiveGrowth(*this, ar);
  if (ar.Since(kSaveFormatCreatureMindFile)) CreatureArchiveMindFileWords(*this, ar);
  if (ar.Since(kSaveFormatCreatureReactions)) reactionState.Archive(ar);
  if (ar.Since(kSaveFormatReceivedSpells)) receivedSpells.Archive(ar);
  if (ar.Since(kSaveFormatCreatureCasting)) ArchiveCasting(ar);
  if (ar.Since(kSaveFormatCreatureScriptWords)) scriptWords.Archive(ar);
  if (ar.Since(kSaveFormatCreatureScriptValues)) CreatureArchiveScriptValues(*this, ar);
  if (ar.Since(kSaveFormatCreatureNetwork)) {
    for (uint32_t& flag : networkFlags) ar.Field(flag);
    ar.Field(clanCreature);
  }
  if (ar.Since(kSaveFormatCreatureDancers)) {
    // The dancers live in the creatures' follower list, not in the creature, so without them a loaded
    // dance would leave its villagers following a creature that no longer knows them.
    CreatureSystem& creatures = CurrentGame().Creatures();
    std::vector<GameThing*> dancers;
    if (!ar.Reading())
      for (int32_t i = 0; GameThing* dancer = creatures.FollowerAt(this, i); ++i) dancers.push_back(dancer);
    ar.Field(dancerCount);
    ar.ThingList(dancers, "creature dancers");
    // The dance names the creature as its place, but the creature's own reference to it is what its
    // dance steps test each turn: without it a loaded dance ends at the next of them.
    ar.Thing(danceGroup);
    if (ar.Reading() && ar.Ok()) {
      if (dancerCount < 0) {
        ar.Fail("creature dancer count is negative");
        return;
      }
      for (GameThing* dancer : dancers) creatures.AddFollower(this, dancer);
    }
  }
  if (!ar.Reading() || !ar.Ok()) return;
  for (const uint32_t flag : networkFlags)
    if (flag > 1) {
      ar.Fail("a creature network word is not 0 or 1");
      return;
    }
  if (clanCreature != 0 && clanCreature != 1) {
    ar.Fail("a creature clan mark is not 0 or 1");
    return;
  }
  if (plantedTrees.next < 0 || plantedTrees.next >= CreaturePlantedTrees::kSize || plantedTrees.count < 0 ||
      plantedTrees.count > CreaturePlantedTrees::kSize) {
    ar.Fail("creature planted trees are not in their ring");
    return;
  }
  if (agenda.offeringPlayer < -1 || agenda.offeringPlayer > 7 || agenda.stepTurns < 0 ||
      (agenda.ownWalk != 0 && agenda.ownWalk != 1) || !Finite(agenda.gestureProgress) || !Finite(sub.faceInterval) ||
      sub.faceInterval < 0.0f || sub.faceInterval > 3600.0f) {
    ar.Fail("creature sub-action words are out of range");
    return;
  }
  if (agenda.current < 0 || agenda.current > agenda.count || agenda.finalIndex < -1 ||
      agenda.finalIndex >= CreatureSubActionAgenda::kSlots || agenda.part < 0 || agenda.part > 3) {
    ar.Fail("creature agenda place is not in its steps");
    return;
  }
  if (mind.plan.action < -1 || mind.plan.action >= kCreatureActionCount) {
    ar.Fail("creature plan action " + std::to_string(mind.plan.action) + " is not 0..327");
    return;
  }
  for (float& liking : actions.liking)
    if (!Finite(liking) || liking < -1.0f || liking > 1.0f) {
      ar.Fail("creature action liking is not in -1..1");
      return;
    }
  // What the turn divides by or clamps with must be a number in its range.
  if (!Finite(fade_) || fade_ < 0.0f || fade_ > 1.0f || !Finite(fadeTarget_) || fadeTarget_ < 0.0f ||
      fadeTarget_ > 1.0f || !Finite(fadeRate_)) {
    ar.Fail("creature fade is not in 0..1");
    return;
  }
  if (!Finite(body.userSize) || body.userSize <= 0.0f || !Finite(physique.scale) || !Finite(body.heading) ||
      !Finite(body.position.x) || !Finite(body.position.y) || !Finite(body.position.z)) {
    ar.Fail("creature body is not a number");
    return;
  }
  for (int32_t i = 0; i < agenda.count; ++i)
    if (!Finite(agenda.slots[i].point.x) || !Finite(agenda.slots[i].point.z)) {
      ar.Fail("creature agenda step " + std::to_string(i) + " is not a number");
      return;
    }
}

void Creature::AfterLoad() {
  Living::AfterLoad();
  // The speeds and scales that follow from the size, as they were set; the
  // idle cycle's period and the speed are the saved ones.
  const float idle = body.idlePeriod, idleTarget = body.idlePeriodTarget, bodySpeed = body.currentSpeed;
  body.SetScale(body.userSize);
  body.idlePeriod = idle;
  body.idlePeriodTarget = idleTarget;
  body.currentSpeed = bodySpeed;
  body.previousPosition = body.position;
  mind.selfBelief = this;
  // A creature saved before its mind kept beliefs gets its context belief.
  if (mind.beliefs->context == nullptr) mind.beliefs->context = mind.beliefs->Pool(kBeliefContext).Allocate(*this);
}

void Creature::ArchiveFights(GameArchive& ar) {
  body.ArchiveFight(ar);
  ar.Fields(fightStartMarks);
  ar.Field(fixedFightStance);
  ar.Field(mindFightStance);
  ar.Field(fightPreference);
  ar.Field(lastAttackedTurn);
  ar.Field(playOnce);
  ar.Field(handGift);
  ar.Field(savedPlan.desire);
  ar.Field(savedPlan.action);
  ar.Field(savedPlan.priority);
  ar.Thing(savedPlan.desireObject);
  ar.Thing(savedPlan.target);
  ar.Thing(savedPlan.extra);
  ar.Fields(savedPlan.priorities);
  if (!ar.Since(kSaveFormatKnownListsOnly)) {
    uint32_t abilities = 0, magicLow = 0, magicHigh = 0;
    ar.Field(abilities);
    ar.Field(magicLow);
    ar.Field(magicHigh);
    const uint64_t magic = (uint64_t{magicHigh} << 32) | magicLow;
    CreatureActionsKnownAbout& known = mind.learning.known;
    for (int32_t i = 0; i < CreatureActionsKnownAbout::kSkills; ++i)
      if ((abilities >> i) & 1u) known.Add(0, i);
    for (int32_t i = 0; i < CreatureActionsKnownAbout::kMagicTypes; ++i)
      if ((magic >> i) & 1u) known.Add(1, i);
  }
  if (!ar.Since(kSaveFormatAttitudesOnly)) {
    // The last attacker and its summed change, which the attitudes now keep.
    GameThing* lastAttacker = nullptr;
    float change = 0.0f;
    ar.Thing(lastAttacker);
    ar.Field(change);
  }
  if (ar.Reading() && (savedPlan.action < -1 || savedPlan.action >= kCreatureActionCount || !Finite(mindFightStance) ||
                       !Finite(fightPreference)))
    ar.Fail("creature fight words are out of range");
}
