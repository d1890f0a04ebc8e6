// Mimicry: the creature copies what it sees its owner do. A deed reported
// to the owner's creature, when the creature can notice it, teaches it that
// such objects suit the kind's desire; it looks at the object, then tries
// the kind's actions on it over the following minutes, and at last gives
// the kind's desire the upper hand for two minutes.
#include <cmath>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/leash.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creaturelearning.h"
#include "game/world/creature/creatures.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/livingreaction.h"
#include "game/world/things/object.h"

namespace {

namespace lb = learningbalance;

constexpr int32_t kMimicSpellKind = 18;
constexpr int32_t kDesireCuriosity = 6;
constexpr int32_t kDesireMimicHoldOff = 33;
constexpr int32_t kSourceMimic = 54;
constexpr int32_t kNoSource = 61;
// The stage that runs longer than this ends.
constexpr int32_t kStageSeconds = 180;
// Stand-in: the creature's sight range (the physique's) is the creature records' 80 units. Replaced by: the
// physique's sight range.
constexpr float kSightRange = 80.0f;

const InfoBlock<176>& Row(int32_t kind) { return CreatureMimicInfoTable()[kind].own; }
bool ValidKind(int32_t kind) { return kind >= 0 && kind < kMimicKinds; }
float Priority(int32_t kind) { return ValidKind(kind) ? Row(kind).F32(lb::kMimicPriority) : 0.0f; }
int32_t Desire(int32_t kind) {
  const int32_t d = ValidKind(kind) ? Row(kind).I32(lb::kMimicDesire) : kDesireNone;
  return d >= 0 && d < kDesires ? d : kDesireNone;
}
int32_t Repeats(int32_t kind) { return ValidKind(kind) ? Row(kind).I32(lb::kMimicRepeats) : 0; }

// The casting action of a magic type: the known-about row's action column.
// Stand-in: the magic known-about rows name no casting action, so a spell's casting is the row's first
// candidate. Replaced by: the casting action column of the magic known-about row.
int32_t Candidate(int32_t kind, int32_t i) {
  if (!ValidKind(kind) || i < 0 || i >= lb::kMimicCandidateCount) return 0;
  return Row(kind).I32(lb::kMimicCandidates + 4u * static_cast<uint32_t>(i));
}
int32_t FirstAction(int32_t kind) {
  return kind == kMimicSpellKind ? Candidate(kind, 0) : (ValidKind(kind) ? Row(kind).I32(lb::kMimicFirstLook) : 0);
}

// The object's mimic class: a villager 0 or 1 by sex (2 a special one), an
// animal 3 (4 in a group).
// Stand-in: no villager answers the special-villager test and no animal's record names a group, so villagers
// answer their sex and animals 3. Replaced by: the object's own mimic class operation.
int32_t MimicClassOf(GameThing* object) {
  if (auto* v = dynamic_cast<Villager*>(object)) return v->Kind() != nullptr ? v->Kind()->Sex() : 0;
  if (object != nullptr && AttributeObjectTypeOf(*object) == objecttype::kAnimal) return 3;
  return 0;
}

MapCoords PositionOf(GameThing* object) {
  auto* placed = dynamic_cast<GameThingWithPos*>(object);
  return placed != nullptr ? placed->position : MapCoords{};
}

// Starts the plan when the creature can do it; true when started.
bool TryPlan(Creature& c, int32_t desire, int32_t action, GameThing* object) {
  if (action == 0 || object == nullptr) return false;
  CreaturePlan plan(desire, action, nullptr, object, nullptr, 1.0f);
  if (!CreatureCanDoAction(&c, plan, action)) return false;
  // Stand-in: the target is the object itself, not the mind's belief about the object's real thing, and the
  // nearest town is not looked for. Replaced by: Creature::GetBeliefForPlanObject and the mind's town belief.
  plan.desireObject = object;
  if (!plan.IsValid()) return false;
  return c.StartPlan(plan, 1, 1) != 0;
}

}  // namespace

void CreatureMimicState::Archive(GameArchive& ar) {
  ar.Field(mimicking);
  ar.Field(busy);
  ar.Field(kind);
  ar.Field(magic);
  ar.Thing(object);
  ar.Coords(objectPosition);
  ar.Field(objectClass);
  ar.Field(stage);
  ar.Field(repeatsDone);
  ar.Field(repeatsWanted);
  ar.Field(stageTurn);
  ar.Field(lastKind);
  ar.Thing(lastObject);
  ar.Thing(lastTarget);
  ar.Field(lastMagic);
  if (ar.Reading() && ar.Ok() &&
      (kind < 0 || kind > kMimicNone || lastKind < 0 || lastKind > kMimicNone || stage < 0 || stage > 2 ||
       magic < 0 || magic >= CreatureActionsKnownAbout::kMagicTypes || lastMagic < 0 ||
       lastMagic >= CreatureActionsKnownAbout::kMagicTypes))
    ar.Fail("creature mimic state out of range");
}

int32_t CreatureMimicKindOfSpell(GameThing* object, int32_t m, int32_t caster) {
  GMagicInfo* info = GetMagicInfo(m);
  GMagicEffectInfo* effect = info != nullptr ? info->GetEffectInfo() : nullptr;
  const int32_t effectClass = effect != nullptr ? effect->CreatureDesire(0) : -1;
  if (effectClass != 2 && object != nullptr) {
    Town* town = FindNearestTown(PositionOf(object), 100.0f, -1);
    if (town != nullptr && CurrentGame().World().PlayerNumber(town->GetPlayer()) != caster) return 20;
  }
  if (m >= 1 && m <= 3) return 17;
  if (m >= 4 && m <= 8) return 18;
  if (m == 10 || m == 11) return 42;
  // Stand-in: the two object tests of the flock spells and the two of magic type 21 are not built: those deeds
  // are of no kind. Replaced by: the object's tests.
  if (m == 14 || m == 15 || m == 21) return kMimicNone;
  if (m == 22 || m == 23) {
    auto* o = dynamic_cast<Object*>(object);
    return o != nullptr && o->IsOnFire() != 0 ? 34 : 33;
  }
  if (m == 24 || m == 25) return 20;
  return kMimicNone;
}

void CreatureMimicNoticeAction(int32_t player, GameThing* doer, int32_t kind, GameThing* object, int32_t magic) {
  const Creatures* list = BoundCreatures();
  for (int32_t i = 0; list != nullptr && i < list->Count(); ++i)
    if (Creature* c = list->At(i); c->OwnerNumber() == player) {
      c->mind.learning.NoticeAction(*c, doer, kind, object, magic);
      return;
    }
}

void CreatureLearning::NoticeAction(Creature& c, GameThing* doer, int32_t k, GameThing* object, int32_t m) {
  if (!ValidKind(k) || object == nullptr || c.Owner() == nullptr || c.OwnerNumber() < 0) return;
  // Stand-in: no creature carries the thing flag that keeps it from mimicking, the owner's leash status has no
  // enabled word (it is enabled) and no player is of kind 2. Replaced by: the thing flags, the leash statuses
  // and the player kinds.
  if (c.developmentStage < 3) return;
  LeashSystem& leash = CurrentGame().Leash();
  if (Row(k).I32(lb::kMimicOwnLeash) != 0) {
    GInterfaceStatus* holder = leash.LeashHolder(&c);
    if (holder == nullptr || leash.LeashMode(c.OwnerNumber()) != 2 || leash.LeashedThing(holder) != nullptr ||
        static_cast<const void*>(doer) != static_cast<const void*>(holder))
      return;
  }
  if (ReactionRecord* reaction = c.GetReaction())
    if (ReactionKindRowOf(reaction->ReactionKind()).priority >= 150) return;
  const MapCoords at = PositionOf(object);
  auto* placed = dynamic_cast<GameThingWithPos*>(object);
  if (placed == nullptr || c.CanSeePosition(at) == 0 || !(placed->DistanceFrom(c.position) < kSightRange)) return;
  if (mimic.mimicking == 0 && !(Priority(k) > 0.0f)) return;
  if (mimic.mimicking != 0 && mimic.stage <= 1 && (Priority(k) < Priority(mimic.kind) || k == mimic.kind)) return;
  StartMimic(c, k, object, m);
}

void CreatureLearning::StartMimic(Creature& c, int32_t k, GameThing* object, int32_t m) {
  if (!ValidKind(k)) return;
  // 1. A spell deed counts as a practice first.
  if (m > 0 && m < CreatureActionsKnownAbout::kMagicTypes) {
    const auto& row = static_cast<CreatureActionKnownAboutEntry&>(CreatureMagicActionKnownAboutTable()[m]).own;
    const float need = static_cast<float>(row.I32(lb::kKnownPracticesNeeded));
    const int32_t d = static_cast<int32_t>(need - static_cast<float>(magicPractices[m]));
    if (d > 0) PractiseAction(c, 1, m);
    if (d > 1) return;
    if (d == 1 && GameRand(2, "CreatureMimic", __LINE__) == 0) return;
  }
  // 2, 3. The plan of the kind's first action teaches the target and object choice.
  const int32_t desire = Desire(k);
  // Stand-in: the target is the object's town, or none, not the mind's belief about the object's real thing.
  // Replaced by: Creature::GetBeliefForPlanObject.
  GameThing* target = object->GetTown();
  const CreaturePlan plan(desire, FirstAction(k), target, object, object, 1.0f);
  CreatureContext record = CreatureDeedRecord(c, plan, kNoSource, false);
  int32_t counter = 0;
  Learn(c, record, 0.5f, kLearnActivityObject, &counter, 0);
  Learn(c, record, 0.5f, kLearnObjectToActOn, &counter, 0);
  // 4. Stand-in: desire 2's own-player word is not kept by the desires. Replaced by: the desires' word.
  // 5.
  c.SetActivityText("mimicking", 0, 0);
  // 6.
  StartMimicState(k, object, m);
  mimic.lastKind = k;
  mimic.lastObject = object;
  mimic.lastMagic = m;
  mimic.lastTarget = target;
  // 7.
  if (desire != kDesireNone) {
    const int32_t main = CreatureInitialDesireInfoTable()[desire].own.I32(desirebalance::kSources);
    c.mind.desires.AddToSource(main, 0.1f);
  }
  c.mind.desires.AddToSource(kSourceMimic, 0.3f);
  // 8.
  if (m > 0) LearnKnown(c, 1, m, true);
}

void CreatureLearning::StartMimicState(int32_t k, GameThing* object, int32_t m) {
  mimic.mimicking = 1;
  mimic.busy = 0;
  mimic.kind = k;
  mimic.magic = m;
  mimic.object = object;
  mimic.objectPosition = PositionOf(object);
  mimic.objectClass = MimicClassOf(object);
  mimic.stage = 0;
  mimic.repeatsDone = 0;
  mimic.repeatsWanted = Repeats(k) + static_cast<int32_t>(GameRand(1, "CreatureMimic", __LINE__));
  mimic.stageTurn = CurrentGameTurn();
}

void CreatureLearning::MimicStep(Creature& c) {
  CreatureMimicState& s = mimic;
  if (s.mimicking == 0) return;
  if (s.object != nullptr && s.object->IsActive() == 0) s.object = nullptr;
  const int32_t k = s.kind;
  const int32_t d = Desire(k);
  const int32_t now = CurrentGameTurn();
  const bool inTime = now - s.stageTurn <= kStageSeconds * kCreatureTurnsPerSecond;
  if (s.repeatsDone < s.repeatsWanted && (s.stage > 0 || s.repeatsDone == 0) && inTime) {
    if (s.stage == 0) {
      if (s.object != nullptr) c.ForceAction(kDesireCuriosity, s.object, FirstAction(k), s.object, nullptr, 1, 1);
    } else if (s.stage == 1) {
      if (s.object != nullptr) {
        for (int32_t i = 0; i < lb::kMimicCandidateCount; ++i) {
          const int32_t a = k == kMimicSpellKind ? Candidate(k, 0) : Candidate(k, i);
          if (TryPlan(c, d, a, s.object) && GameRand(2, "CreatureMimic", __LINE__) == 0) break;
        }
        // Stand-in: no further object (of the plan's choice or of type 24) is chosen among the beliefs for the
        // candidates. Replaced by: the mind's object choice for a plan (the action choice).
      }
    } else {
      c.SetOnlyDesire(d, 120.0f, 0);
      c.mind.desires.ClearInhibition(kDesireMimicHoldOff);
      s.busy = 1;
      if (c.actions.idleTurns > 40) {
        s.mimicking = 0;
        c.mind.desires.Inhibit(kDesireMimicHoldOff, 40.0f);
      }
    }
    if (c.mind.plan.IsValid() && c.IsBusy()) s.busy = 1;
    return;
  }
  // The stage ends.
  ++s.stage;
  if (s.stage >= 3 || (s.stage == 2 && Row(k).I32(lb::kMimicThirdStage) == 0)) {
    s.mimicking = 0;
    return;
  }
  s.repeatsDone = 0;
  s.repeatsWanted = Repeats(k);
  s.stageTurn = now;
}
