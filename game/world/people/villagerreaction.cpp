// The villager's side of reactions: whether it may react, how strongly each
// kind of reaction interests it, how long it keeps at it and how soon it
// may take the kind again, what it does for each kind (the reaction
// states), and the belief a reaction earns its player in the villager's
// town.
//
// Game state: every chance comes from the synchronized generator; the
// reaction records and the kinds' balance rows belong to the reactions
// (livingreaction.h).
#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/flocks.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/jobsites.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/world/features/arena.h"
#include "game/world/fire/fireeffect.h"
#include "game/world/fire/fires.h"
#include "game/world/magic/spellshield.h"
#include "game/world/magic/teleport.h"
#include "game/world/people/town.h"
#include "game/world/people/towndesires.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/people/villagerstates.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gameunits.h"
#include "game/world/things/livingreaction.h"
#include "tw3dlib/maths/vector.h"

using villagerpoints::AngleFromTo;
using villagerpoints::kPi;
using villagerpoints::PointAt;

namespace {

constexpr int32_t kTurnsPerSecond = 10;
// The cast drops the fraction of a turn, so 1.5 seconds give 15 turns and 0.05 seconds give 0.
int32_t SecondsToTurns(float seconds) { return static_cast<int32_t>(seconds * static_cast<float>(kTurnsPerSecond)); }

// The kinds whose rules are the villager's own.
enum Kind : int32_t {
  // These numbers are compared with ReactionKind() and used to look up the kind's balance row, so
  // they must stay in step with both. The switches below also handle some kinds by bare number,
  // such as 0, 1, 2, 4, 5 and 16 to 18.
  kFleeFromSpell = 3,
  kCreature = 6,
  kFood = 7,
  kMagicTree = 8,
  kFlying = 9,
  kFire = 10,
  kBall = 11,
  kWood = 12,
  kShield = 13,
  kGift = 14,
  kBuilding = 15,
  kFight = 19,
  kTeleport = 20,
  kNiceSpell = 21,
  kDeath = 23,
  kDisciple = 24,
  kFainting = 25,
  kConfused = 26,
  kFallingTree = 27,
  kPredator = 28,
  kCrowd = 29,
  kBreeder = 30,
  kCelebration = 31,
  kVillagerInHand = 32,
  kBurningInHand = 33,
  kShieldStruck = 35,
  kShieldDestroyed = 36,
  kImpressiveSpell = 37,
  kScaffold = 38,
};

// The kinds that only credit belief (the villager goes on with its work).
bool BeliefOnlyKind(int32_t kind) { return kind == 34 || kind == 39 || kind == 40; }

// The kind's balance values.
int32_t DefaultStrength(int32_t kind) { return ReactionKindRowOf(kind).priority & 0xFF; }
// Three distances from the same balance row: the radius feeds the falloff curves and the wider
// checks, nearDistance the close-up tests, and range is the distance past which a subject is given
// up.
float RadiusOf(int32_t kind) { return ReactionKindRowOf(kind).radius; }
float CloseOf(int32_t kind) { return ReactionKindRowOf(kind).nearDistance; }
float GiveUpOf(int32_t kind) { return ReactionKindRowOf(kind).range; }

// Null for a null thing as well as for one that is no reaction record, so one test after the call
// covers both.
ReactionRecord* RecordOf(GameThing* reaction) { return dynamic_cast<ReactionRecord*>(reaction); }

bool IsLiveThing(GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

// Null when the thing is null, is marked removed or has no position. After ReactionSubjectGone has
// returned 0 in the same turn the result for reactingTo cannot be null, which is why the states
// below use it without a test.
GameThingWithPos* Placed(GameThing* thing) {
  return IsLiveThing(thing) ? dynamic_cast<GameThingWithPos*>(thing) : nullptr;
}

// The length of the velocity in all three axes, height included. A thing that is not a
// MobileWallHug counts as standing still, so tests such as "nearer than twice its speed" fail for
// it at any distance.
float SpeedOf(GameThing* thing) {
  auto* mover = dynamic_cast<MobileWallHug*>(thing);
  if (mover == nullptr) return 0.0f;
  const TW3DVector v = mover->GetVelocity();
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The cosine between the thing's facing and the direction from it to the villager.
float FacingCosine(Villager* v, Object* thing) {
  // The subtraction is done unsigned and then read as signed, so a difference beyond the int32
  // range wraps round instead of being undefined behaviour.
  const float dx = MapUnitsToWorld(static_cast<int32_t>(static_cast<uint32_t>(v->position.x) - static_cast<uint32_t>(thing->position.x)));
  const float dz = MapUnitsToWorld(static_cast<int32_t>(static_cast<uint32_t>(v->position.z) - static_cast<uint32_t>(thing->position.z)));
  const float length = std::sqrt(dx * dx + dz * dz);
  // With both on the same spot there is no direction. The 0 returned is below the 0.8 the callers
  // ask for, so the thing then counts as not facing the villager.
  if (length <= 0.0f) return 0.0f;
  float s = 0.0f, c = 1.0f;
  GameSinCos(thing->GetAngle(), &s, &c);
  // The dot product of the facing (cosine on x, sine on z) with the unit direction: 1 means the
  // thing faces straight at the villager, 0 is side-on, -1 is away. The 0.8 used by callers is
  // about 37 degrees to either side.
  return (c * dx + s * dz) / length;
}

// Stand-in: a predator's top speed is its kind's second speed (world units a
// turn). Replaced by: the animals' balance (their kinds' top speeds).
float TopSpeedOf(Object* predator) {
  auto* animal = dynamic_cast<Living*>(predator);
  GLivingInfo* info = animal != nullptr ? animal->LivingInfo() : nullptr;
  return info != nullptr ? MapUnitsToWorld(info->SecondSpeed()) : 0.0f;
}

// Unsigned, so that ages are taken by a subtraction that may wrap. Without game data the clock
// reads 0.
uint32_t TurnNow() {
  GData* data = GetGameData();
  return data != nullptr ? static_cast<uint32_t>(data->gameTurn) : 0u;
}

// The fire burning on a thing, when there is one on the game's list.
FireEffect* FireOn(GameThing* thing) {
  auto* object = dynamic_cast<Object*>(thing);
  Fires* fires = BoundFires();
  if (object == nullptr || fires == nullptr) return nullptr;
  for (FireEffect* f = fires->Head(); f != nullptr; f = f->nextFire)
    if (f->GetObject() == object) return f;
  return nullptr;
}
// Compares addresses only and reads nothing from the thing, so a remembered fire that has since
// left the game's list gives null here instead of being used.
FireEffect* LiveFireOf(GameThing* thing) {
  Fires* fires = BoundFires();
  if (thing == nullptr || fires == nullptr) return nullptr;
  for (FireEffect* f = fires->Head(); f != nullptr; f = f->nextFire)
    if (f == thing) return f;
  return nullptr;
}
// The larger of the burning and the spreading radius plus one unit of margin: radii of 3 and 5
// give 6.
float AvoidRadius(const FireEffect* f) { return std::fmax(f->GetFireRadius(), f->GetSpreadRadius()) + 1.0f; }

// The town's creche nearest the villager within 100 units that is in use.
Abode* NearestCrecheOf(Villager* v) {
  if (v->town == nullptr) return nullptr;
  Abode* best = nullptr;
  // The starting value is also the limit. The comparison is strict, so a creche at exactly 100
  // units is left out, and of two equally near the first in the town's list is kept.
  float bestDistance = 100.0f;
  for (MultiMapFixed* b : v->town->buildings) {
    auto* c = dynamic_cast<Creche*>(b);
    if (c == nullptr || (c->flags & kThingRemoved) != 0 || c->IsActive() == 0 || c->IsServiceable() == 0) continue;
    const float d = v->position.Distance(c->position);
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

// The building standing at a saved position (a creche of the town there).
Abode* BuildingAt(Villager* v, const MapCoords& at) {
  if (v->town == nullptr) return nullptr;
  for (MultiMapFixed* b : v->town->buildings) {
    auto* abode = dynamic_cast<Abode*>(b);
    if (abode == nullptr || (abode->flags & kThingRemoved) != 0 || abode->IsActive() == 0) continue;
    // The match on x and z is exact. That works because SeekShelter saves the creche's own
    // coordinates unrounded; a saved position that is changed in any way finds nothing. Any active
    // abode of the town matches, not just a creche.
    if (abode->position.x == at.x && abode->position.z == at.z) return abode;
  }
  return nullptr;
}

// Stand-in: the reaction life threshold of every villager kind is 0.1 and its
// shield memory 600 turns; the town kind's reaction-belief value is 1; a
// subject's belief value for a villager is 1 and its multiplier value 0; the
// store is within delivery range at 60 units. Replaced by: the villager and
// town balance records (their reaction values).
constexpr float kReactLifeThreshold = 0.1f;
// Compared with TurnsSinceProtectionStamp(); at 10 turns a second this is one minute.
constexpr int32_t kShieldMemory = 600;
constexpr float kTownReactionBelief = 1.0f;
constexpr float kSubjectBeliefValue = 1.0f;
// At 0 the amount TakeReactionBelief passes to ReduceReactionWeight is 0 whatever the size of the
// town.
constexpr float kSubjectMultiplierValue = 0.0f;
constexpr float kDeliveryRange = 60.0f;

// A shield spell that still has power.
bool IsLiveShield(GameThing* subject) {
  auto* shield = dynamic_cast<SpellShield*>(subject);
  return shield != nullptr && shield->IsAlive() != 0;
}
// The reach of what a shelter reaction names: a shield spell's radius, a
// thing's own.
float ShieldReach(GameThing* subject) {
  if (auto* shield = dynamic_cast<SpellShield*>(subject)) return shield->GetRadius();
  auto* object = dynamic_cast<Object*>(subject);
  return object != nullptr ? object->GetRadius() : 0.0f;
}
// A teleport point of the villager's route: it shortens the walk to where
// the villager was going, which the point remembers for its passage.
bool TeleportAccepts(GameThing* subject, Villager* villager) {
  auto* point = dynamic_cast<MagicTeleport*>(subject);
  if (point == nullptr || villager == nullptr || !point->IsShortcut(villager)) return false;
  // The query has an effect: ReactionStrength reaches this line just by asking how strong a
  // teleport reaction is, and the point then already holds the villager and his target, before he
  // has joined anything.
  point->RememberTraveller(villager, villager->GetTargetPoint());
  return true;
}
// Stand-in: no thing is a magic tree of a grove; no subject answers yes to
// the celebration query. Replaced by: the magic trees and the town
// celebrations.
// An arena whose fight is on draws its watchers.
bool IsArenaFighting(GameThing* subject) {
  auto* arena = dynamic_cast<GArena*>(subject);
  return arena != nullptr && (arena->flags & kThingRemoved) == 0 && arena->FightRuns();
}
bool IsFireFightingState(int32_t state) {
  // A state counts as fire fighting when its table row uses FireAccepts as its accept handler.
  // Giving a row that handler, or taking it away, therefore also changes FireStrength and
  // FightFireReaction.
  const VillagerStateRow* row = VillagerStateRowOf(state);
  return row != nullptr && row->accepts == &Villager::FireAccepts;
}
int32_t GroveSize(GameThing*) { return 1; }
bool CelebrationQuery(GameThing*) { return false; }

}  // namespace

// ---- the operations ----

bool Villager::WantsFood(Object* object) {
  if (object == nullptr || object->IsActive() == 0 || (object->mapFlags & (kMapFlagInFlight | 0x0004)) != 0)
    return false;
  // The wish for food is a product: nearness, the state's own weight, hunger, free share of the
  // carrying capacity, and 2 for a pile of resource 0. One factor of 0, such as full hands, makes
  // the whole product 0. With factors 0.5, 1, 0.5, 1 an ordinary object scores 0.25 and just fails
  // the test below, while such a pile scores 0.5 and passes.
  const float a = ResponseCurveFalloff(position.Distance(object->position), RadiusOf(kFood));
  GVillagerStateTableInfo* row = StateInfo(GetEffectiveState());
  const float b = row != nullptr ? row->FloatWord(54) : 0.0f;
  const float c = GetHungerUrge();
  const int32_t most = Kind() != nullptr ? Kind()->MaxFoodCarried() : 0;
  const float d = most > 0 ? static_cast<float>(FoodCapacityLeft()) / static_cast<float>(most) : 0.0f;
  const float e = CurrentGame().Towns().IsPileResource(object) && CurrentGame().Towns().PileResource(object) == 0
                      ? 2.0f
                      : 1.0f;
  GData* data = GetGameData();
  const float interact = data != nullptr ? data->interactDesire : 0.0f;
  if (interact + a * b * c * d * e > 0.25f) return true;
  if (town == nullptr) return false;
  const float threshold = TownDesireInfoTable()[kDesireFood].SatisfiedLevel();
  // Second chance, for the town's sake: the town's raw desire for food takes the place of the
  // villager's hunger, so one who is not hungry may still fetch food. The doubling for piles is
  // left out here.
  return a * b * d * town->GetDesireRawTotal(kDesireFood) + interact > threshold;
}

int Villager::WantsWood(Object* object) {
  // Unlike WantsFood this does not refuse an object in flight, because TakeWoodReaction can wait
  // for wood that has yet to land.
  if (object == nullptr || object->IsActive() == 0 || (object->mapFlags & 0x0004) != 0) return 0;
  if (WoodCapacityLeft() == 0 || town == nullptr) return 0;
  if (Kind() == nullptr || !(life > Kind()->RestLifeThreshold())) return 0;
  if (object->IsTreeLike() != 0 && woodCarried < WoodCapacityLeft() &&
      IsFreeForJobs())
    return 1;
  // A villager tied to a building site of his own town that has no work outstanding is not
  // interested. No site, or one of another town, does not stop him.
  if (auto* site = dynamic_cast<BuildingSite*>(buildingSite);
      site != nullptr && site->GetTown() == town && !(site->GetOutstandingWork() > 0.0f))
    return 0;
  GData* data = GetGameData();
  const float interact = data != nullptr ? data->interactDesire : 0.0f;
  const float a = ResponseCurveFalloff(position.Distance(object->position), RadiusOf(kWood));
  const float want = a * town->GetDesireRawTotal(kDesireWood) + interact;
  return want > TownDesireInfoTable()[kDesireWood].SatisfiedLevel() ? 1 : 0;
}

int Villager::CanReact(int32_t kind) {
  // The refusals run from role to state to health. Worshippers and footballers take no reaction,
  // nor does a state whose row has 0 in word 63, nor the range from kVillagerStateStartDying to
  // 17.
  if ((villagerFlags & (kVillagerWorshipper | kVillagerFootballer)) != 0) return 0;
  const int32_t e = GetEffectiveState();
  GVillagerStateTableInfo* row = StateInfo(e);
  if (row == nullptr || row->Word(63) == 0) return 0;
  if (e >= kVillagerStateStartDying && e <= 17) return 0;
  // At or below the life threshold food is the one kind still let through. Passing here is not yet
  // a yes: the general rules of Living decide last.
  if (life > kReactLifeThreshold || kind == kFood) return Living::CanReact(kind);
  return 0;
}

// The conditional binds more loosely than the ||, so either test alone gives 1: a kind that just
// credits belief, or a villager who cannot be lifted at the moment.
int Villager::ReactsAtOnce(int32_t kind) { return BeliefOnlyKind(kind) || CanBeLifted() == 0 ? 1 : 0; }

// Credits the belief and nothing more: the state, currentReaction and reactingTo stay as they are,
// so the villager's work goes on.
void Villager::ReactAtOnce(GameThing* reaction, int32_t show) { TakeReactionBelief(reaction, show != 0); }

void Villager::TakeReactionBelief(GameThing* reaction, bool show) {
  ReactionRecord* record = RecordOf(reaction);
  if (record == nullptr || town == nullptr) return;
  GPlayer* player = reaction->GetPlayer();
  if (player == nullptr) return;
  // The belief is kept by player number, so the player is looked up among the first kPeoplePlayers
  // records. One that is not found there earns nothing.
  int32_t number = -1;
  for (int32_t n = 0; n < kPeoplePlayers && number < 0; ++n)
    if (CurrentGame().World().PlayerRecord(n) == player) number = n;
  if (number < 0) return;
  // Each villager's share shrinks with the size of the town: at 50 people f is 1.001 / 50.001,
  // about 0.02, so the whole town reacting adds up to about 1. The small constants keep the
  // division defined for a population of 0.
  const float f = (kTownReactionBelief + 0.001f) / (static_cast<float>(town->Population()) + 0.001f);
  town->AddBelief(number, f * kSubjectBeliefValue, this, show);
  // The town's weight of the kind moves by f x the subject's second value.
  town->belief.ReduceReactionWeight(record->ReactionKind(), f * kSubjectMultiplierValue);
}

// The belief is credited first, then the state changes to joinIn. This does not set reactingTo;
// the acts do that after the call, and the reaction states depend on it.
void Villager::JoinReaction(GameThing* reaction, int32_t joinIn) {
  TakeReactionBelief(reaction, true);
  livingreaction::Join(this, reaction, joinIn);
}

// The reaction held at the start is remembered so that it can be recognised after EndReaction. If
// the villager still holds the same one it is left by hand; if EndReaction has already cleared or
// replaced it, nothing more is dropped.
void Villager::FinishReaction() {
  GameThing* held = currentReaction;
  EndReaction();
  if (held != nullptr && currentReaction == held) {
    if (stateRecord[0] == kStateJoinGroup && IsInGroup()) LeaveGroup();
    LeaveReaction();
  }
}

// ---- strengths ----

int32_t Villager::ReactionStrength(GameThing* reaction) {
  // The result is 0 when the villager ignores the subject, otherwise usually the kind's default
  // strength. Asking is not free of effects: the teleport case makes the point remember the
  // villager, and the fire case can join two fires into one group.
  ReactionRecord* record = RecordOf(reaction);
  if (record == nullptr) return 0;
  const int32_t kind = record->ReactionKind();
  GameThing* subject = record->ReactionObject();
  auto* object = dynamic_cast<Object*>(subject);
  const int32_t base = DefaultStrength(kind);
  const int32_t e = GetEffectiveState();
  switch (kind) {
    case kCreature:
      return CreatureReactionStrength(subject, reaction);
    case kFood:
      if (object == nullptr || (object->mapFlags & (kMapFlagInFlight | 0x0004)) != 0) return 0;
      // An object is refused only when both answers are non-zero; a 0 from either the pile query
      // or the object's own resource kind lets it through as food.
      if (CurrentGame().Towns().PileResource(object) != 0 && object->GetResourceKind() != 0) return 0;
      if (position.Distance(object->position) > GiveUpOf(kind)) return 0;
      return WantsFood(object) ? base : 0;
    case kFlying: {
      if (object == nullptr) return 0;
      // Members of a group look up only at something coming roughly towards them.
      if (IsInGroup() && FacingCosine(this, object) < 0.8f) return 0;
      if (ReactionRecord* current = GetReaction(); current != nullptr && current->ReactionKind() == kShield) {
        auto* shield = Placed(current->ReactionObject());
        if (reactingTo == nullptr || shield == nullptr) return 0;
        // A villager already reacting to a shield ignores what flies at or beyond the shield's
        // reach, so distant objects do not draw him out of shelter.
        if (ShieldReach(shield) <= shield->position.Distance(object->position)) return 0;
      }
      return stateRecord[0] == 10 || stateRecord[0] == 11 ? 0 : base;
    }
    case kFire:
      return FireStrength(object, reaction);
    case kBall:
      return CurrentGame().Reactions().KindAccepts(kind, subject) ? base : 0;
    case kWood:
      if (object == nullptr || (object->mapFlags & 0x0004) != 0) return 0;
      return WantsWood(object) == 1 ? base : 0;
    case kShield: {
      if (!IsLiveShield(subject)) return 0;
      if (town == nullptr) return base;
      if (town->desires.GetExcess(kDesireProtection) == 0.0f) return 0;
      if (TurnsSinceProtectionStamp() > kShieldMemory) return 0;
      return base;
    }
    case kBuilding:
      return IsInGroup() ? 0 : base;
    // Kinds 34, 39 and 40 are taken through ReactsAtOnce and ReactAtOnce, which credit their
    // belief, so they have no strength to offer here.
    case 16: case 17: case 18: case 22: case 34: case 39: case 40:
      return 0;
    case kFight:
      return IsArenaFighting(subject) ? base : 0;
    case kTeleport:
      return TeleportAccepts(subject, this) ? base : 0;
    case kNiceSpell:
    case kImpressiveSpell:
      // A spell is cast by a player's hand, never by a villager: the default.
      return base;
    case kDeath: {
      // A creature's death is tested first and so escapes the limits below, which hold for other
      // bodies: no reaction in a town that has a graveyard, and none once ten are already taking
      // part.
      if (subject != nullptr && subject->AsCreature() != nullptr) return base;
      if (subject == this) return 0;
      if (town != nullptr && town->currentGraveyard != nullptr) return 0;
      auto* standIn = dynamic_cast<ReactionRecord*>(reaction);
      if (standIn != nullptr && ParticipantCount(reaction) > 9) return 0;
      return base;
    }
    case kDisciple: {
      auto* other = dynamic_cast<Villager*>(subject);
      if (other == nullptr || other == this || other->IsActive() == 0 || other->town != town) return 0;
      if (position.Distance(other->position) > 10.0f) return 0;
      if ((villagerFlags & (kVillagerDisciple | kVillagerTemporaryRole | kVillagerChild | kVillagerFootballer)) != 0)
        return 0;
      if (!IsFreeForJobs() || IsActive() == 0 || (livingFlags & 0x41) != 0 || stateRecord[0] == kVillagerStateDeadBody ||
          IsAvailable() == 0)
        return 0;
      return base;
    }
    case kPredator:
      return PredatorStrength(object);
    case kBreeder: {
      auto* other = dynamic_cast<Villager*>(subject);
      if (other == nullptr || other == this || other->IsActive() == 0 || !IsOfBreedingAge()) return 0;
      // A breeder is answered by one villager at a time: as soon as somebody holds this reaction
      // the count is no longer 0 and others get strength 0.
      if (other->IsMale() == IsMale() || ParticipantCount(reaction) != 0 || (other->mapFlags & 0x0400) != 0) return 0;
      return base;
    }
    case kCelebration:
      if ((villagerFlags & kVillagerDisciple) != 0 || IsInGroup() || subject != static_cast<GameThing*>(town)) return 0;
      return base;
    case kVillagerInHand: {
      auto* held = dynamic_cast<Villager*>(subject);
      if (held == nullptr || held->stateRecord[0] != kVillagerStateInHand || !IsOfBreedingAge()) return 0;
      if (held->IsMale() == IsMale() || held->GetPlayer() != GetPlayer() || (mapFlags & 0x0400) != 0) return 0;
      // Uses the breeder's strength, not that of the kind's own row, so a change to this kind's
      // priority has no effect on the villager.
      return DefaultStrength(kBreeder);
    }
    case kBurningInHand:
      if (object == nullptr) return 0;
      // Close by or moving fast, either is enough. ReactionRepeat tests the same two values and
      // drops its wait to 0 when the burning thing is near or faster than 3.
      return position.Distance(object->position) < CloseOf(kind) || SpeedOf(object) >= 3.0f ? base : 0;
    case kShieldStruck:
      if (!IsLiveShield(subject) || e != kStateShelter) return 0;
      // ReactionAct stores the shield's position in these two fields when a strike is taken.
      // Finding it there means this villager has already responded, so further strikes are ignored
      // until ShelterUnderShield picks another spot.
      if (auto* s = Placed(subject); s != nullptr && s->position.x == stateData[0] && s->position.z == stateData[1])
        return 0;
      return base;
    case kFleeFromSpell:
      return livingreaction::Interest(this, reaction);
    default:
      // 0, 1, 2, 4, 5, 8, 14, 25, 26, 27, 29, 36, 38: the kind's default.
      return base;
  }
}

// Walks the entire list of living things on each call, so its cost grows with the population;
// callers make their cheaper tests first.
int32_t Villager::ParticipantCount(GameThing* reaction) {
  auto* record = RecordOf(reaction);
  if (record == nullptr) return 0;
  int32_t n = 0;
  for (Living* l = LivingListHead(); l != nullptr; l = l->nextLiving)
    if (l->currentReaction == reaction) ++n;
  return n;
}

// Stand-in: a town keeps no protection time stamp (a shield is always
// within its memory: 0 turns). Replaced by: the town's protection record.
int32_t Villager::TurnsSinceProtectionStamp() { return 0; }

int32_t Villager::FireStrength(Object* object, GameThing* reaction) {
  FireEffect* flames = FireOn(object);
  if (flames == nullptr || GetEffectiveState() == kStateFleeFire) return 0;
  // The lower bound keeps the division below defined for a fire with an ignition level of 0.
  const float maximum = std::fmax(flames->GetIgnitionLevel() * 3.0f, 0.001f);
  const float level = flames->GetTemperature();
  // Heat raises the strength by half at the maximum level: with a default of 100 a cold fire gives
  // 100 and one at the maximum gives 150. The result is capped at 255.
  const auto s = static_cast<int32_t>(std::fmin(255.0f, (level / maximum * 0.5f + 1.0f) *
                                                            static_cast<float>(DefaultStrength(kFire))));
  const float d = position.Distance(object->position);
  const uint32_t age = ReactionAge(reaction);
  // Danger comes before any fire already being fought: within the first 25 turns at close range,
  // or inside the avoid radius, the full strength is returned without looking at the villager's
  // present work.
  if ((age < 25 && d < CloseOf(kFire)) || AvoidRadius(flames) > d) return s;
  ReactionRecord* current = GetReaction();
  const bool competingFire = current == nullptr || current->ReactionKind() == kFire;
  const int32_t e = GetEffectiveState();
  FireEffect* fought = LiveFireOf(stateThing[2]);
  if (competingFire && (::IsFireFightingState(e) || e == kStateWalkRoundFire) && fought != nullptr &&
      fought->GetObject() != nullptr) {
    if (fought == flames) return 0;
    // A second fire near the one being fought becomes part of the same group rather than a new
    // reaction, so the villager does not switch back and forth. With a kind radius of 15 the limit
    // is 2 x (10 + 15) = 50 units.
    if (fought->GetObject()->IsActive() != 0 &&
        fought->GetObject()->position.Distance(object->position) <= 2.0f * (10.0f + RadiusOf(kFire))) {
      FireEffect::JoinGroup(fought, flames);
      return 0;
    }
  }
  return s;
}

int32_t Villager::PredatorStrength(Object* predator) {
  if (predator == nullptr || !CurrentGame().Flocks().IsAnimal(predator)) return 0;
  // "Far" loosens the rules below: a villager with kStateHide in stateRecord[1] ignores a far
  // predator, and so does one who remembers the kind when the animal is not facing him.
  const bool far = position.Distance(predator->position) > CloseOf(kPredator);
  if ((villagerFlags & kVillagerInsideHome) != 0 || stateRecord[0] == kStateHide ||
      (stateRecord[1] == kStateHide && far))
    return 0;
  // From frame 20 on, a villager leaving shelter skips these exemptions, so the animal's state and
  // heading no longer excuse it and the strength is worked out from its speed.
  if (!(GetEffectiveState() == kStateLeaveShelter && AnimFrame() >= 20)) {
    auto* animal = dynamic_cast<Living*>(predator);
    const int32_t main = animal != nullptr ? animal->stateRecord[0] : 0;
    // An animal in state 35 or 51 is no threat here. LeaveShelter tests the same two numbers, so
    // both places must change together.
    if (main == 35 || main == 51) return 0;
    if (far && GetMemoryValue(kPredator) > 0 && FacingCosine(this, predator) < 0.8f) return 0;
  }
  const float top = TopSpeedOf(predator);
  const float ratio = top > 0.0f ? SpeedOf(predator) / top : 0.0f;
  // Half the default strength for a predator standing still, all of it at top speed: with a
  // default of 80 that is 40 at rest, 60 at half speed and 80 at full speed. An unknown top speed
  // counts as standing still.
  return static_cast<int32_t>((ratio * 0.5f + 0.5f) * static_cast<float>(DefaultStrength(kPredator)));
}

// Counts from the turn in the villager's memory for this kind, not from the start of the record,
// so two reactions of the same kind have the same age. A memory of 0 gives the whole game clock,
// while a thing that is no record gives 0 and passes for new.
uint32_t Villager::ReactionAge(GameThing* reaction) {
  ReactionRecord* record = RecordOf(reaction);
  if (record == nullptr) return 0;
  return TurnNow() - static_cast<uint32_t>(GetMemoryValue(record->ReactionKind()));
}

// ---- durations and repeats ----

int32_t Villager::ReactionDuration(GameThing* subject, int32_t kind, float distance) {
  constexpr int32_t kUnlimited = 0x7FFFFFFF;
  switch (kind) {
    case kShield:
      // The second draw happens only if the first is not 0. The generator is synchronized, so
      // adding, dropping or reordering a draw changes every later chance in the game.
      if (town != nullptr && GameRand(4, __FILE__, __LINE__) != 0 &&
          static_cast<int32_t>(GameRand(50, __FILE__, __LINE__)) + TurnsSinceProtectionStamp() < kShieldMemory)
        return kUnlimited;
      return Living::ReactionDuration(subject, kind, distance);
    case kPredator: {
      const int32_t e = GetEffectiveState();
      // While hiding or coming out there is no time limit; HideFromPredator and LeaveShelter end
      // the reaction with their own counters.
      if (e == kStateHide || e == kStateLeaveShelter) return kUnlimited;
      return Living::ReactionDuration(subject, kind, distance);
    }
    default:
      return Living::ReactionDuration(subject, kind, distance);
  }
}

// The wait before the kind may be taken again: 0 means at once and kUnlimited means not at all.
// Cases without a rule of their own fall back on the general one for living things.
int32_t Villager::ReactionRepeat(GameThing* subject, int32_t kind, float distance) {
  constexpr int32_t kUnlimited = 0x7FFFFFFF;
  const int32_t e = GetEffectiveState();
  switch (kind) {
    case kWood:
      if ((e >= 47 && e <= 50) || e == 52) return 0;
      return Living::ReactionRepeat(subject, kind, distance);
    case kShield: {
      if (town != nullptr && TurnsSinceProtectionStamp() > kShieldMemory) return kUnlimited;
      auto* shield = dynamic_cast<Object*>(subject);
      // A villager whose destination lies outside the shield may take it up again at once; one
      // already bound for a place under it has to wait the usual time.
      if (shield != nullptr && shield->position.Distance(destination) > shield->GetRadius()) return 0;
      return Living::ReactionRepeat(subject, kind, distance);
    }
    case kPredator:
      return e == kStateLeaveShelter ? 0 : Living::ReactionRepeat(subject, kind, distance);
    case kBurningInHand: {
      auto* o = dynamic_cast<Object*>(subject);
      if (o == nullptr) return 0;
      if (position.Distance(o->position) >= CloseOf(kind) && SpeedOf(o) <= 3.0f)
        return Living::ReactionRepeat(subject, kind, distance);
      return 0;
    }
    default:
      return Living::ReactionRepeat(subject, kind, distance);
  }
}

// ---- acts ----

void Villager::ReactionAct(int32_t kind, GameThing* subject, GameThing* reaction) {
  // reactingTo is set after the join, and the state's first turn needs it: ReactionSubjectGone
  // ends a reaction that has no subject.
  const auto join = [&](int32_t joinIn) {
    JoinReaction(reaction, joinIn);
    reactingTo = subject;
  };
  auto* object = dynamic_cast<Object*>(subject);
  switch (kind) {
    case 0: case kFleeFromSpell: case kFallingTree: case kBurningInHand:
      join(kStateLookAtThing);
      return;
    case 1: case 4: case kNiceSpell: case kImpressiveSpell: case kScaffold:
      join(kStateWatchThing);
      return;
    case 2: case 5:
      join(kStateFollowThing);
      return;
    case kCreature:
      CreatureReactionAct(subject, reaction);
      return;
    case kFood: case kGift:
      join(19);
      return;
    case kMagicTree:
      join(kStateVisitMagicTree);
      return;
    case kFlying:
      // Something closer than twice its speed gets the look-at state at once, anything further off
      // is tracked. At speed 4 the border is 8 units. TrackFlying repeats the test each turn and
      // changes over when the object comes near.
      if (object != nullptr && position.Distance(object->position) < 2.0f * SpeedOf(object)) join(kStateLookAtThing);
      else join(kStateTrackFlying);
      return;
    case kFire:
      FireAct(subject, reaction);
      return;
    case kBall:
      join(25);
      return;
    case kWood:
      join(21);
      return;
    case kShield:
      ShieldAct(subject, reaction);
      return;
    case kBuilding:
    case kCelebration:
      DanceAct(kind, subject, reaction);
      return;
    case kFight:
      join(kStateGoToRingside);
      return;
    case kTeleport:
      join(SpeedOf(this) > static_cast<float>(Kind() != nullptr ? Kind()->Speed(2) : 0) ? kStateHurryToTeleport
                                                                                       : kStateGoToTeleport);
      return;
    case kDeath:
      if (subject != nullptr && subject->AsCreature() != nullptr) {
        join(kStateWatchThing);
      } else if (GameRand(2, __FILE__, __LINE__) == 0) {
        join(kStateApproachBody);
      } else {
        // Mourn counts up in ActionDelay, so it has to start from 0. Mourners go on to approach
        // the body afterwards; the draw decides whether they do so straight away.
        ActionDelay() = 0;
        join(kStateMourn);
      }
      return;
    // No reaction is joined and no belief is credited: the villager just takes over the other's
    // role. One who already has a temporary role is passed over, because SetRoleAndIdle would
    // count him in the town's figures a second time.
    case kDisciple: {
      auto* other = dynamic_cast<Villager*>(subject);
      if (other != nullptr && other->IsActive() != 0 && (villagerFlags & kVillagerTemporaryRole) == 0)
        SetRoleAndIdle(other->discipleRole);
      return;
    }
    case kFainting:
      JoinReaction(reaction, kStateFainted);
      // The villager is his own subject here and in the confused case, whatever the reaction
      // itself names.
      reactingTo = this;
      return;
    case kConfused:
      JoinReaction(reaction, kStateConfused);
      reactingTo = this;
      return;
    case kPredator:
      if (GetEffectiveState() == kStateHide) {
        // Already hiding, he stays in that state and only the hiding counter starts again, so each
        // new alarm lengthens the stay.
        stateData[0] = 0;
        return;
      }
      join(kStateWatchPredator);
      return;
    case kCrowd:
      join(kStateJoinCrowd);
      return;
    case kBreeder:
      join(kStateAnswerBreeder);
      return;
    case kVillagerInHand:
      join(kStateWatchHeldVillager);
      return;
    case kShieldStruck:
      // The villager stays in his shelter state, so JoinReaction is not used. The shield's centre
      // becomes the spot he turns to, and it also marks the strike as taken for ReactionStrength.
      TakeReactionBelief(reaction, true);
      if (auto* s = Placed(subject)) {
        reactingTo = subject;
        currentReaction = reaction;
        stateData[0] = s->position.x;
        stateData[1] = s->position.z;
      }
      return;
    case kShieldDestroyed:
      if (auto* s = Placed(subject)) FleeFromReactionPoint(reaction, s->position);
      return;
    default:
      // 16, 17, 18, 22 and the belief-only kinds do nothing when offered.
      return;
  }
}

void Villager::FireAct(GameThing* subject, GameThing* reaction) {
  if (dynamic_cast<Object*>(subject) == nullptr) return;
  // Most villagers just join and let FightFireReaction decide. One on his way to the worship site
  // is led round the fire instead and then carries on with his journey.
  if ((villagerFlags & kVillagerToWorshipSite) == 0) {
    JoinReaction(reaction, kStateFightFireReaction);
    reactingTo = subject;
    return;
  }
  const int32_t e = GetEffectiveState();
  GVillagerStateTableInfo* row = StateInfo(e);
  // The state to return to and the destination are read before JoinReaction, which changes the
  // state. For a row with flag 8 the state to resume is the one in stateRecord[2], not the present
  // one.
  const int32_t back = row != nullptr && row->Flag(8) ? stateRecord[2] : e;
  const MapCoords to = destination;
  JoinReaction(reaction, kStateFightFireReaction);
  reactingTo = subject;
  if (FireEffect* flames = FireOn(subject)) {
    stateThing[2] = flames;
    WalkAvoidingFire(to, back);
  }
}

void Villager::ShieldAct(GameThing* subject, GameThing* reaction) {
  auto* shield = dynamic_cast<GameThingWithPos*>(subject);
  if (shield == nullptr) return;
  JoinReaction(reaction, kStateShelter);
  reactingTo = subject;
  if (auto* spell = dynamic_cast<SpellShield*>(subject)) spell->AddToShelterList(this);
  const float radius = ShieldReach(subject);
  // Already within the inner fifth of the radius, he stays where he is and stateData is left
  // alone.
  if (position.Distance(shield->position) < 0.2f * radius) return;
  // The villager's own side of the shield, turned by a random angle of up to an eighth of pi (22.5
  // degrees) either way, so that a crowd does not line up on one spot.
  const float towards =
      AngleFromTo(shield->position, position) + GameFloatRand(kPi / 4.0f, __FILE__, __LINE__) - kPi / 8.0f;
  const float d = radius - 0.2f * radius;
  const float r = GameFloatRand(1.0f, __FILE__, __LINE__);
  // The cube keeps most draws small, so villagers gather near 0.8 of the radius and few go deep.
  // For a radius of 50, d is 40; a draw of 0.5 gives 40 - 0.125 x 40 = 35 units from the centre.
  const MapCoords first = PointAt(shield->position, towards, d - r * r * r * d);
  MoveTo(first, kStateShelter);
  const MapCoords second =
      PointAt(first, GameFloatRand(2.0f * kPi, __FILE__, __LINE__), GameFloatRand(1.0f, __FILE__, __LINE__));
  // A point within one unit of the goal, kept not as a place to walk to but as the direction
  // ShelterUnderShield turns him in.
  stateData[0] = second.x;
  stateData[1] = second.z;
}

// Stand-in: no dance is made for a new building or a celebration (the group
// behaviours' dances are not built), so the villager only watches. Replaced
// by: the group behaviours (dances).
void Villager::DanceAct(int32_t kind, GameThing* subject, GameThing* reaction) {
  if (kind == kCelebration && IsInGroup()) LeaveGroup();
  (void)CelebrationQuery(subject);
  JoinReaction(reaction, kStateWatchThing);
  reactingTo = subject;
}

// ---- the reaction states ----

int32_t Villager::ReactionSubjectGone() {
  // Call this first in a state and return at once on 1, because the reaction has then been ended
  // and the state may have changed. A 0 promises that the subject exists, has a position and is
  // active for this turn.
  GameThingWithPos* s = Placed(reactingTo);
  if (s == nullptr || s->IsActive() == 0) {
    FinishReaction();
    return 1;
  }
  return 0;
}

int32_t Villager::LookAtThing() {
  if (ReactionSubjectGone() != 0) return 1;
  auto* s = dynamic_cast<Object*>(reactingTo);
  ReactionRecord* record = GetReaction();
  // Without a record the limit is 0, so any distance at all ends the reaction.
  const float giveUp = record != nullptr ? record->Range() : 0.0f;
  if (s == nullptr || position.Distance(s->position) > giveUp) {
    FinishReaction();
    return 1;
  }
  livingreaction::WatchOrBackOff(this, s, currentReaction, kStateKeepWatching, kStateKeepWatching);
  return 1;
}

int32_t Villager::WatchThing() {
  // Without a reaction there is nothing to finish, so the state goes straight to idle. The inner
  // test also catches the case where ReactionSubjectGone has just cleared the reaction.
  if (currentReaction == nullptr || ReactionSubjectGone() != 0) {
    if (currentReaction == nullptr) SetState(kVillagerStateIdle);
    return 1;
  }
  GameThingWithPos* s = Placed(reactingTo);
  ReactionRecord* record = GetReaction();
  if (record == nullptr || position.Distance(s->position) > record->Range()) {
    FinishReaction();
    return 1;
  }
  TurnTowards(s->position, 1);
  return 1;
}

int32_t Villager::FollowThing() {
  if (ReactionSubjectGone() != 0) return 1;
  return ReactionStepTowards();
}

int32_t Villager::StartCreeping() {
  if (ReactionSubjectGone() != 0) return 1;
  // The script float holds how near the next approach goes. It starts at 20 and CreepCloser takes
  // off 8 each time, giving approaches to 20, 12 and 4 units; at -4 CreepPause ends the reaction.
  // stateData[1] holds the pause, 15 turns plus a draw over 30.
  SetScriptFloat(20.0f);
  stateData[1] = SecondsToTurns(1.5f) + static_cast<int32_t>(GameRand(static_cast<uint32_t>(SecondsToTurns(3.0f)),
                                                                     __FILE__, __LINE__));
  SetState(kStateCreepPause);
  return 1;
}

int32_t Villager::CreepPause() {
  if (ReactionSubjectGone() != 0) return 1;
  if (ScriptFloat() < 1.0f) {
    FinishReaction();
    return 1;
  }
  if (--stateData[1] <= 0) {
    SetState(kStateCreepCloser);
    return 1;
  }
  TurnTowards(Placed(reactingTo)->position, 1);
  return 1;
}

int32_t Villager::CreepCloser() {
  if (ReactionSubjectGone() != 0) return 1;
  GameThingWithPos* s = Placed(reactingTo);
  const float reach = ScriptFloat();
  // One unit of tolerance, so a walk that stops slightly short still counts as arrived and the
  // next pause begins.
  if (position.Distance(s->position) > reach + 1.0f) {
    // The subject may move, but a walk already under way is left to finish; a new goal is set only
    // when he has stopped or was not creeping.
    if (stateRecord[1] != kStateCreepCloser || !IsWalking())
      MoveTo(PointAt(s->position, AngleFromTo(s->position, position), reach), kStateCreepCloser);
    return 1;
  }
  SetScriptFloat(reach - 8.0f);
  stateData[1] = SecondsToTurns(1.5f) + static_cast<int32_t>(GameRand(static_cast<uint32_t>(SecondsToTurns(3.0f)),
                                                                     __FILE__, __LINE__));
  SetState(kStateCreepPause);
  return 1;
}

int32_t Villager::BeginHold() {
  GameThingWithPos* s = Placed(reactingTo);
  if (s == nullptr || s->IsActive() == 0) {
    FinishReaction();
    return 1;
  }
  ActionDelay() = 0;
  SetState(kStateReactionHold1);
  return 1;
}

int32_t Villager::TakeFoodReaction() {
  if (ReactionSubjectGone() != 0) return 1;
  auto* pile = dynamic_cast<Object*>(reactingTo);
  if (CurrentGame().Towns().IsPileResource(pile) && CurrentGame().Towns().PileResource(pile) == 0) {
    // With full hands nothing is taken from the pile, but what he already carries is still eaten
    // or delivered below.
    const int32_t room = FoodCapacityLeft();
    if (room > 0) AddFood(static_cast<int32_t>(CurrentGame().Towns().PileTake(pile, 0, static_cast<float>(room))));
  }
  if (foodCarried > 0) {
    if (IsHungry()) {
      FinishReactionInto(kVillagerStateMealFromHands);
      return 1;
    }
    const bool townDisciple = (villagerFlags & kVillagerDisciple) != 0 && DiscipleWorksForTown();
    if (!townDisciple && town != nullptr && Kind() != nullptr && Kind()->MaxFoodCarried() > 0) {
      const float load = static_cast<float>(foodCarried) / static_cast<float>(Kind()->MaxFoodCarried());
      const float near = ResponseCurveFalloff(position.Distance(GetStorePoint(0)), kDeliveryRange);
      // His own hunger has been dealt with above; now the town's need, his load and his nearness
      // to the store must together exceed 0.1. Three values of 0.5 give 0.125 and he delivers.
      // Otherwise he goes idle and keeps the food.
      if (town->desires.Total(kDesireFood) * load * near > 0.1f) {
        LeaveReaction();
        SetState(kVillagerStateGoToDeliver);
        return 1;
      }
    }
  }
  FinishReactionInto(kVillagerStateIdle);
  return 1;
}

// For states that know what comes next: the reaction is dropped first, then the next state is set,
// so that the chosen state has the last word.
void Villager::FinishReactionInto(int32_t next) {
  if (currentReaction != nullptr) LeaveReaction();
  SetState(next);
}

int32_t Villager::GoToWoodReaction() {
  if (ReactionSubjectGone() != 0) return 1;
  auto* o = dynamic_cast<Object*>(reactingTo);
  // Tested again on every turn of the walk, as the wood can catch fire or gain the flag after he
  // set out.
  if (o == nullptr || (o->mapFlags & 0x0004) != 0 || o->IsOnFire() != 0) {
    FinishReaction();
    return 1;
  }
  return GoToObjectPoint2();
}

int32_t Villager::TakeWoodReaction() {
  if (ReactionSubjectGone() != 0) return 1;
  auto* o = dynamic_cast<Object*>(reactingTo);
  if (o == nullptr || (o->mapFlags & 0x0004) != 0 || o->IsOnFire() != 0) {
    FinishReaction();
    return 1;
  }
  if ((o->mapFlags & kMapFlagInFlight) == 0) {
    if (CurrentGame().Towns().IsPileResource(o)) {
      // A pile of another resource gives nothing, yet the reaction still ends through AfterWood,
      // so he does not stand at it for ever.
      if (CurrentGame().Towns().PileResource(o) == 1) {
        const auto got = static_cast<int32_t>(
            CurrentGame().Towns().PileTake(o, 1, static_cast<float>(WoodCapacityLeft())));
        if (got > 0) AddWood(got, 0);
      }
      if (currentReaction != nullptr) LeaveReaction();
      return AfterWood();
    }
    // A log (a dead or felled tree) is wood too: the villager takes what he
    // has room for. Taking the last of it removes the log and every
    // reaction about it, so he leaves his own first.
    if (currentReaction != nullptr) LeaveReaction();
    const int32_t got = CurrentGame().JobSites().TakeLogWood(o, WoodCapacityLeft());
    if (got > 0) AddWood(got, 0);
    return AfterWood();
  }
  // The object is still in the air. He keeps near it and waits until the reaction's age passes 100
  // seconds, or 1000 turns, then gives up and goes idle.
  if (ReactionAge(currentReaction) <= static_cast<uint32_t>(SecondsToTurns(100.0f))) {
    if (position.Distance(o->position) > 0.5f) return GoToObjectPoint2();
    if (TurnTowards(o->position, 1) != 0) PlayOverlayFor(10, kVillagerStateWait);
    return 1;
  }
  FinishReactionInto(kVillagerStateIdle);
  return 1;
}

int32_t Villager::FetchBallReaction() {
  auto* ball = Placed(reactingTo);
  if (ball == nullptr || !CurrentGame().Reactions().KindAccepts(kBall, ball)) {
    FinishReaction();
    return 1;
  }
  if (position.Distance(ball->position) <= 0.001f) {
    GameThing* at = ball;
    // He leaves his own reaction before all reactions at the ball are removed, so the removal does
    // not reach one he still holds. The local pointer keeps the ball at hand in case leaving
    // clears reactingTo.
    if (currentReaction != nullptr) LeaveReaction();
    CurrentGame().Reactions().RemoveReactionsAt(at);
    if (CurrentGame().Towns().TownOfArtifact(at) == town) GoHome();
    return 1;
  }
  if (!IsWalking()) MoveTo(ball->position, 26);
  return 1;
}

int32_t Villager::WalkToCrowd() {
  if (ReactionSubjectGone() != 0) return 1;
  const int32_t step = LivingStep();
  // When the subject has moved more than 100 units from the place he is walking to, JoinCrowd
  // works out a new place.
  if (Placed(reactingTo)->position.Distance(destination) > 100.0f) SetState(kStateJoinCrowd);
  return step;
}

int32_t Villager::TurnToCrowd() {
  if (ReactionSubjectGone() != 0) return 1;
  if (TurnTowards(Placed(reactingTo)->position, 2) != 0) {
    ActionDelay() = 0;
    SetState(kStateWatchCrowd);
  }
  return 1;
}

int32_t Villager::WatchCrowd() {
  if (ReactionSubjectGone() != 0) return 1;
  ++ActionDelay();
  // The count goes back to 0 only once he faces the subject, so past 15 turns he keeps turning
  // each turn until he does.
  if (ActionDelay() > SecondsToTurns(1.5f) && TurnTowards(Placed(reactingTo)->position, 2) != 0) ActionDelay() = 0;
  return 1;
}

int32_t Villager::JoinCrowd() {
  if (ReactionSubjectGone() != 0) return 1;
  GameThingWithPos* s = Placed(reactingTo);
  const float dx = position.Distance(s->position);
  const float dy = position.height - s->position.height;
  // Height counts as well, so someone far above or below the subject is not yet near it. The goal
  // lies 20 units from the subject on the villager's own side.
  if (std::sqrt(dx * dx + dy * dy) > 20.0f) {
    MoveTo(PointAt(s->position, AngleFromTo(s->position, position), 20.0f), kStateWalkToCrowd);
    return 1;
  }
  TurnTowards(s->position, 1);
  return 1;
}

int32_t Villager::GoToRingside() {
  if (ReactionSubjectGone() != 0) return 1;
  auto* arena = dynamic_cast<GArena*>(reactingTo);
  if (arena == nullptr) return 0;
  int32_t i = 0, n = 0;
  for (Living* l = LivingListHead(); l != nullptr; l = l->nextLiving) {
    if (l->currentReaction != currentReaction) continue;
    if (l == this) i = n;
    ++n;
  }
  // Watchers spread evenly round the ring by their order in the living list: the third of eight (i
  // = 2) gets 2 x 2048 / 8 = 512, a quarter turn. The places are worked out when each one sets
  // off, so later arrivals do not move those already there.
  const int32_t towards = n > 0 ? i * 2048 / n : 0;
  const MapCoords offset = MapOffsetByAngle2048World(towards & 2047, 1.4f * arena->GetRadius());
  MapCoords to = arena->position;
  to.x += offset.x;
  to.z += offset.z;
  MoveTo(to, kStateWatchFight);
  return 1;
}

int32_t Villager::WatchFight() {
  if (ReactionSubjectGone() != 0) return 1;
  TurnTowards(Placed(reactingTo)->position, 2);
  return 1;
}

int32_t Villager::VisitMagicTree() {
  if (ReactionSubjectGone() != 0) return 1;
  const int32_t n = GroveSize(reactingTo);
  // stateData[0] is the tree's number in the grove and stateData[1] counts the trees visited,
  // which NextMagicTree compares with its limit.
  stateData[0] = n > 1 ? static_cast<int32_t>(GameRand(static_cast<uint32_t>(n - 1), __FILE__, __LINE__)) : 0;
  stateData[1] = 0;
  SetState(kStateNextMagicTree);
  return 1;
}

// Stand-in: a grove is its one tree (the next tree is the subject again).
// Replaced by: the magic trees (their groves).
int32_t Villager::NextMagicTree() {
  if (ReactionSubjectGone() != 0) return 1;
  const int32_t n = GroveSize(reactingTo);
  const int32_t upTo = n - static_cast<int32_t>(GameRand(static_cast<uint32_t>(std::max(n / 2, 1)), __FILE__, __LINE__));
  if (stateData[1] >= upTo) {
    FinishReaction();
    return 1;
  }
  stateData[0] = (stateData[0] + 1) % n;
  ++stateData[1];
  MoveToObject(dynamic_cast<Object*>(reactingTo), kStateFaceMagicTree);
  const int32_t hold = (SecondsToTurns(2.0f) + static_cast<int32_t>(GameRand(
                                                    static_cast<uint32_t>(SecondsToTurns(3.0f)), __FILE__, __LINE__))) &
                       0xFF;
  // The hold is packed twice into the 16 bits: the low byte is counted down by AdmireMagicTree and
  // the high byte keeps the starting value. A hold of 30 is stored as 0x1E1E. The mask above keeps
  // it within a byte.
  ActionDelay() = static_cast<int16_t>(hold | (hold << 8));
  return 1;
}

int32_t Villager::FaceMagicTree() {
  if (ReactionSubjectGone() != 0) return 1;
  if (TurnTowards(Placed(reactingTo)->position, 1) != 0) SetState(kStateAdmireMagicTree);
  return 1;
}

int32_t Villager::AdmireMagicTree() {
  if (ReactionSubjectGone() != 0) return 1;
  // Read as unsigned so that a high byte above 127 does not come out negative after the shift.
  const auto delay = static_cast<uint16_t>(ActionDelay());
  int32_t low = delay & 0xFF;
  const int32_t high = delay >> 8;
  // Halfway through the hold the animation is refreshed once: with a start of 30 this happens when
  // the low byte is 15.
  if (low == high / 2) RefreshAnimation(true);
  --low;
  ActionDelay() = static_cast<int16_t>((high << 8) | (low & 0xFF));
  if (low <= 0) SetState(kStateNextMagicTree);
  return 1;
}

int32_t Villager::FaceThing() {
  if (ReactionSubjectGone() != 0) return 1;
  TurnTowards(Placed(reactingTo)->position, 1);
  return 1;
}

int32_t Villager::WatchFlying() {
  if (ReactionSubjectGone() != 0) return 1;
  auto* o = dynamic_cast<Object*>(reactingTo);
  // The watching ends as soon as the object is no longer in flight.
  if (o == nullptr || (o->mapFlags & kMapFlagInFlight) == 0) {
    FinishReaction();
    return 1;
  }
  TurnTowards(o->position, 1);
  return 1;
}

int32_t Villager::TrackFlying() {
  if (ReactionSubjectGone() != 0) return 1;
  auto* o = dynamic_cast<Object*>(reactingTo);
  if (o != nullptr && position.Distance(o->position) < 2.0f * SpeedOf(o)) {
    SetState(kStateLookAtThing);
    return 1;
  }
  return WatchFlying();
}

int32_t Villager::Fainted() { return 1; }

int32_t Villager::Confused() {
  // The animation frame serves as the clock of the confusion. ConfusedWander counts it past 100,
  // walks to a random place up to 10 units off on each axis and comes back here to start again;
  // neither state ends the reaction.
  SetAnimFrame(0);
  SetState(kStateConfusedWander);
  return 1;
}

int32_t Villager::ConfusedWander() {
  SetAnimFrame(static_cast<uint16_t>(AnimFrame() + 1));
  if (AnimFrame() > 100) {
    MapCoords to = position;
    const float dx = GameFloatRand(20.0f, __FILE__, __LINE__) - 10.0f;
    const float dz = GameFloatRand(20.0f, __FILE__, __LINE__) - 10.0f;
    to.x += static_cast<int32_t>(WorldToMapUnits(dx));
    to.z += static_cast<int32_t>(WorldToMapUnits(dz));
    MoveTo(to, kStateConfused);
  }
  return 1;
}

int32_t Villager::GoToTeleport() {
  if (ReactionSubjectGone() != 0) return 1;
  GameThingWithPos* t = Placed(reactingTo);
  if (position.Distance(t->position) <= 1.0f) {
    SetState(kStateEnterTeleport);
    return 1;
  }
  // The current state is also the arrival state, so whichever state started the walk runs again at
  // its end and finds the point within one unit.
  if (!IsWalking()) MoveTo(t->position, stateRecord[0]);
  return 1;
}

// The point sends the villager on to the point nearest where it was going;
// the reaction ends there.
int32_t Villager::EnterTeleport() {
  if (auto* point = dynamic_cast<MagicTeleport*>(reactingTo)) point->SendThrough(this, false);
  FinishReaction();
  return 1;
}

int32_t Villager::JoinGroupState() {
  MapCoords place;
  if (IsPosInGroupArea(position, &place) && place.x != position.x && place.z != position.z) {
    MoveTo(place, kStateJoinGroup);
    return 1;
  }
  if (!IsInGroup()) SetState(kVillagerStateIdle);
  return 1;
}

int32_t Villager::Mourn() {
  if (ReactionSubjectGone() != 0) return 1;
  if (TurnTowards(Placed(reactingTo)->position, 1) != 0) ++ActionDelay();
  // The limit is drawn once and stored plus 1, so that 0 can mean "not drawn yet". A draw of 5
  // gives 7 seconds, or 70 turns, stored as 71; the state ends when the count passes 70. The count
  // above moves only on turns when he faces the body.
  if (stateData[5] == 0) stateData[5] = 1 + SecondsToTurns(GameFloatRand(20.0f, __FILE__, __LINE__) + 2.0f);
  if (ActionDelay() > stateData[5] - 1) {
    stateData[5] = 0;
    SetState(kStateApproachBody);
  }
  return 1;
}

int32_t Villager::ApproachBody() {
  if (ReactionSubjectGone() != 0) return 1;
  GameThingWithPos* body = Placed(reactingTo);
  const float giveUp = GiveUpOf(kDeath);
  const float d = position.Distance(body->position);
  // Both margins must be exceeded, so the larger one counts: for a range of 10 that is 12 units,
  // for a range of 2 it is 3. This keeps him from shuffling about at the very edge.
  if (d > 1.2f * giveUp && d > giveUp + 1.0f) {
    if (!IsWalking()) MoveTo(PointAt(body->position, AngleFromTo(body->position, position), giveUp), kStateApproachBody);
    return 1;
  }
  SetState(kStateFaceBody);
  return 1;
}

int32_t Villager::FaceBody() {
  if (ReactionSubjectGone() != 0) return 1;
  if (TurnTowards(Placed(reactingTo)->position, 1) != 0) {
    // Both fields are shared with Mourn. The count must start at 0, and the 0 in stateData[5]
    // makes PayRespects draw its own time of 4 to 7 seconds.
    ActionDelay() = 0;
    stateData[5] = 0;
    SetState(kStatePayRespects);
  }
  return 1;
}

int32_t Villager::PayRespects() {
  if (ReactionSubjectGone() != 0) return 1;
  ++ActionDelay();
  if (stateData[5] == 0) stateData[5] = 1 + SecondsToTurns(GameFloatRand(3.0f, __FILE__, __LINE__) + 4.0f);
  if (ActionDelay() > stateData[5] - 1) {
    stateData[5] = 0;
    FinishReaction();
  }
  return 1;
}

int32_t Villager::FightFireReaction() {
  auto* object = dynamic_cast<Object*>(reactingTo);
  FireEffect* flames = FireOn(object);
  if (flames == nullptr) return 0;
  // Remembered so that FireStrength can tell the fire he is dealing with from a new one.
  stateThing[2] = flames;
  if (TurnTowards(object->position, 2) == 0) return 1;
  const float d = position.Distance(object->position);
  const uint32_t age = ReactionAge(currentReaction);
  const float close = CloseOf(kFire);
  const float avoid = AvoidRadius(flames);
  // The same danger test as in FireStrength. While the alarm is new he runs for a distance between
  // the close and the give-up values; later he moves just the avoid radius plus up to 2 units.
  // Either way he goes straight away from the fire, measured from where he stands.
  if ((age < 25 && d < close) || d < avoid) {
    const float c = age >= 25 ? avoid + GameFloatRand(2.0f, __FILE__, __LINE__)
                              : close + GameFloatRand(GiveUpOf(kFire) - close, __FILE__, __LINE__);
    MoveTo(PointAt(position, AngleFromTo(object->position, position), c), kStateFightFireReaction);
    return 1;
  }
  if (::IsFireFightingState(GetEffectiveState())) {
    FinishReaction();
    return 1;
  }
  if (town != nullptr && (villagerFlags & kVillagerToWorshipSite) == 0) {
    const float level = std::fmax(flames->GetTemperature(), 0.0f);
    // An estimate of how many fighters the fire has room for: a circumference from its heat,
    // divided by four of the villager's radii. Heat 10 and radius 0.5 give about 31; with 10
    // already there g is about 0.68. Once there are more fighters than room g turns negative,
    // which pulls the weight below the threshold.
    const float c = level * 2.0f * kPi / (4.0f * std::fmax(GetRadius(), 0.001f));
    const float g = c == 0.0f ? 0.0f : (c - static_cast<float>(flames->CountFighters())) / c;
    const float w = flames->GetIntensity() * g * ResponseCurveFalloff(town->position.Distance(position), 400.0f);
    if (w > 0.1f && FightFire(flames) != 0) return 1;
  }
  // He does not help, so he goes round the fire towards his old destination and returns to the
  // state kept in stateRecord[2], or to idle when that is 0.
  const int32_t back = stateRecord[2] != 0 ? stateRecord[2] : kVillagerStateIdle;
  WalkAvoidingFire(destination, back);
  return 1;
}

int32_t Villager::AnswerBreeder() {
  auto* partner = dynamic_cast<Villager*>(reactingTo);
  if (partner == nullptr || partner->IsActive() == 0) {
    FinishReaction();
    return 1;
  }
  // The pair is linked in both directions only once the joint action has started; neither target
  // is touched if it has not.
  if (StartPairAction(partner, kVillagerStateBreed) != 0) {
    StateTarget() = partner;
    partner->StateTarget() = this;
  }
  return 1;
}

int32_t Villager::WatchPredator() {
  auto* predator = dynamic_cast<Object*>(reactingTo);
  if (predator == nullptr || !CurrentGame().Flocks().IsAnimal(predator)) return 0;
  if (position.Distance(predator->position) > GiveUpOf(kPredator)) {
    FinishReaction();
    return 1;
  }
  // stateData[1] and stateData[2] hold the creche chosen by SeekShelter. The height is given as 0
  // because BuildingAt compares x and z alone.
  const MapCoords shelter(stateData[1], stateData[2], 0.0f);
  Abode* at = BuildingAt(this, shelter);
  if (GetEffectiveState() == kStateLeaveShelter && at != nullptr) {
    MoveToAbode(static_cast<MultiMapFixed*>(at), at->position, kStateHide);
    return 1;
  }
  // A slow predator, or one not heading for him, is usually just watched, with a chance of taking
  // shelter all the same. A fast one coming at him skips the draw and sends him to shelter
  // directly; with no creche in reach he watches or backs off.
  const bool slow = SpeedOf(predator) <= 5.0f || FacingCosine(this, predator) < 0.8f;
  if (slow && GameRand(6, __FILE__, __LINE__) != 0) {
    livingreaction::WatchOrBackOff(this, predator, currentReaction, kStateWatchThing, kStateWatchThing);
    return 1;
  }
  if (!SeekShelter()) livingreaction::WatchOrBackOff(this, predator, currentReaction, kStateWatchThing, kStateWatchThing);
  return 1;
}

Abode* Villager::NearestShelter() { return NearestCrecheOf(this); }

bool Villager::SeekShelter() {
  Abode* creche = NearestShelter();
  if (creche == nullptr) return false;
  // The layout shared by the hiding states: field 0 is their counter, fields 1 and 2 the shelter's
  // position. Without a creche the method returns false before it touches any of them.
  stateData[1] = creche->position.x;
  stateData[2] = creche->position.z;
  stateData[0] = 0;
  MoveToAbode(static_cast<MultiMapFixed*>(creche), creche->position, kStateHide);
  return true;
}

int32_t Villager::WatchHeldVillager() {
  if (ReactionSubjectGone() != 0) return 1;
  GameThingWithPos* held = Placed(reactingTo);
  if (position.Distance(held->position) >= RadiusOf(kVillagerInHand)) {
    FinishReaction();
    return 1;
  }
  if (TurnTowards(held->position, 1) != 0 && IsAnimFrameReached(1)) UpdateAnimationMesh();
  return 1;
}

int32_t Villager::HideFromPredator() {
  auto* predator = dynamic_cast<Object*>(reactingTo);
  if (predator != nullptr && (!IsLiveThing(predator) || predator->IsActive() == 0)) {
    // The loss of the predator does not end the hiding. The subject is cleared and the counter
    // runs on, so he still comes out by way of LeaveShelter.
    reactingTo = nullptr;
    predator = nullptr;
  }
  Abode* at = BuildingAt(this, MapCoords(stateData[1], stateData[2], 0.0f));
  if (at == nullptr) {
    FinishReaction();
    return 1;
  }
  if (IsWalking()) return LivingStep();
  // While the predator is close the counter stands still, neither advancing nor starting again.
  if (predator != nullptr && position.Distance(predator->position) < CloseOf(kPredator)) return 1;
  ++stateData[0];
  // A new draw is made every turn against the rising count, so villagers come out at different
  // times, at the earliest on turn 151, about 15 seconds in.
  if (static_cast<int32_t>(GameRand(150, __FILE__, __LINE__)) + 150 < stateData[0]) {
    stateData[0] = 0;
    // The building's middle is the starting value handed to GetInteractionPosition, which receives
    // the point to work on.
    MapCoords exit = at->position;
    at->GetInteractionPosition(&exit);
    MoveTo(exit, kStateLeaveShelter);
  }
  return 1;
}

int32_t Villager::LeaveShelter() {
  auto* predator = dynamic_cast<Object*>(Placed(reactingTo));
  auto* animal = dynamic_cast<Living*>(predator);
  // The kind's radius applies here, whereas hiding uses the close distance. If the predator is
  // within it again he goes back into the same shelter, or watches or backs off when that building
  // is gone.
  if (predator != nullptr && position.Distance(predator->position) < RadiusOf(kPredator) && predator->IsActive() != 0 &&
      (animal == nullptr || (animal->stateRecord[0] != 35 && animal->stateRecord[0] != 51))) {
    if (Abode* at = BuildingAt(this, MapCoords(stateData[1], stateData[2], 0.0f))) {
      stateData[0] = 0;
      MoveToAbode(static_cast<MultiMapFixed*>(at), at->position, kStateHide);
    } else {
      livingreaction::WatchOrBackOff(this, predator, currentReaction, kStateWatchThing, kStateWatchThing);
    }
    return 1;
  }
  ++stateData[0];
  // HideFromPredator set the counter to 0 before sending him out, so the reaction lasts at least
  // 26 more turns outside; without that reset it could end on the first one.
  if (static_cast<int32_t>(GameRand(25, __FILE__, __LINE__)) + 25 < stateData[0]) FinishReaction();
  return 1;
}

int32_t Villager::ShelterUnderShield() {
  GameThingWithPos* shield = Placed(reactingTo);
  // The stay lasts as long as the shield has power and the town's desire for protection is in
  // excess; as soon as one fails he pauses briefly and goes idle.
  if (town != nullptr && shield != nullptr && IsLiveShield(shield) && town->desires.GetExcess(kDesireProtection) > 0.0f) {
    const MapCoords saved(stateData[0], stateData[1], position.height);
    if (TurnTowards(saved, 1) != 0 && GameRand(4, __FILE__, __LINE__) == 0) {
      const float towards =
          AngleFromTo(shield->position, position) + GameFloatRand(kPi / 4.0f, __FILE__, __LINE__) - kPi / 8.0f;
      // The new spot lies one unit from him, pointing away from the shield's centre within 22.5
      // degrees either way. He turns to it without walking, so he stays put and looks about.
      const MapCoords next = PointAt(position, towards, 1.0f);
      stateData[0] = next.x;
      stateData[1] = next.z;
    }
    return 1;
  }
  PlayOverlayFor(static_cast<int32_t>(GameRand(60, __FILE__, __LINE__)) + 20, kVillagerStateWait);
  FinishReactionInto(kVillagerStateIdle);
  return 1;
}

// Takes a temporary role copied from a disciple (idle then decides its work).
void Villager::SetRoleAndIdle(int32_t role) {
  // This flag keeps the disciple act from running twice on the same villager, and with it the
  // count in the town's figures below. The role is stored in 8 bits, and that stored value is the
  // one counted.
  villagerFlags = static_cast<uint16_t>(villagerFlags | kVillagerTemporaryRole);
  discipleRole = static_cast<uint8_t>(role);
  if (town != nullptr) town->stats.CountDiscipleRole(discipleRole, 1);
  SetState(kVillagerStateIdle);
}
