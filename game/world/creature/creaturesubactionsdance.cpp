// The sub-actions of dances, the villagers a creature leads, disciples,
// totems and the spells a creature takes from a totem statue to its own town.
#include <cmath>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/magic.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/dances/dance.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/puzzles/puzzletotem.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"

// The creature's dance is made by its set-dance step (a Dance of the step's kind at the step's point,
// belonging to the creature); the villagers it recruits are its followers (the creatures' follower list,
// which a villager leaves when it is picked up, flies or dies).
// Stand-in: the rows that direct the dancing villagers only ask that there are some. Replaced by: their
// walks to the dance (state 204) and their entry into its states.
namespace {
bool HasDance(Creature& c) { return c.danceGroup != nullptr && c.danceGroup->IsActive() != 0; }

constexpr int32_t kStateFollowCreature = 204;

// A villager may be asked into the creature's dance while it is in no group, follows no creature and is
// not held, flying or dying.
bool FreeToJoin(Villager* v) {
  if (v == nullptr || v->IsActive() == 0 || v->group != nullptr) return false;
  if ((v->livingFlags & kLivingFollowingCreature) != 0) return false;
  const int32_t s = v->GetAnimState();
  return s != kStateFlying && s != kVillagerStateInHand && !(s >= kVillagerStateStartDying && s <= 17);
}

// The villager agrees when the creature's dance seats it: it follows the creature from then on and walks
// to its place.
bool AsksToJoin(Creature& c, Villager* v) {
  auto* dance = dynamic_cast<GroupBehaviour*>(c.danceGroup);
  if (dance == nullptr || dance->TryJoin(v) == 0 || v->group == nullptr) return false;
  v->livingFlags = static_cast<uint16_t>(v->livingFlags | kLivingFollowingCreature);
  CurrentGame().Creatures().AddFollower(&c, v);
  v->SetState(kStateFollowCreature);
  MapCoords place;
  if (v->IsPosInGroupArea(dance->position, &place)) v->MoveTo(place, kStateFollowCreature);
  return true;
}
}  // namespace

bool CreatureDanceRecruitDone(int32_t joined, int32_t candidates, int32_t population) {
  if (joined % 2 != 0) return false;
  return joined > 11 || (candidates % 2 != 0 && joined >= candidates - 1) || 3 * joined > 2 * population;
}

int32_t SubDanceStart(Creature& c) {
  if (!HasDance(c)) return SUB_STATE_FAILURE;
  c.sub.countdown = static_cast<int16_t>(CurrentSlot(c).integer);
  return SUB_STATE_DONE;
}

int32_t SubDanceUpdate(Creature& c) {
  if (!HasDance(c)) return SUB_STATE_FAILURE;
  --c.sub.countdown;
  return c.sub.countdown <= 0 ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

int32_t SubDanceFinish(Creature& /*c*/) { return SUB_STATE_DONE; }

int32_t SubDancingDuringEditorStart(Creature& c) {
  const int32_t r = CreatureMoveTo(c, CurrentSlot(c).point, c.GetDisplayHeight(), 0.0f);
  if (r == 0 || r == 2) {
    c.SetActivityText("", 1, 1);
    return SUB_STATE_FAILURE;
  }
  return r == 1 ? SUB_STATE_CONTINUE : SUB_STATE_DONE;
}

int32_t SubSetDanceStart(Creature& c) {
  // A new dance replaces the one the creature had.
  if (HasDance(c)) c.danceGroup->Remove(false);
  c.danceGroup = nullptr;
  const CreatureSubAction& slot = CurrentSlot(c);
  if (slot.integer < 0 || slot.integer >= kDanceKinds) return SUB_STATE_DONE;  // the update refuses it
  c.danceGroup = Dance::Make(MapCoords::FromWorldWithHeight(slot.point), slot.integer, &c, 0, false);
  return SUB_STATE_DONE;
}

int32_t SubSetDanceUpdate(Creature& c) {
  if (CurrentSlot(c).integer > 24 || CurrentSlot(c).integer < 0) return SUB_STATE_FAILURE;
  return SUB_STATE_DONE;
}

int32_t SubStartTheDanceUpdate(Creature& /*c*/) { return SUB_STATE_DONE; }

int32_t SubWaitForDancersToStopMovingUpdate(Creature& c) {
  return HasDance(c) ? SUB_STATE_DONE : SUB_STATE_FAILURE;
}

int32_t SubWaitForDancersToStartDancingUpdate(Creature& c) {
  return HasDance(c) ? SUB_STATE_DONE : SUB_STATE_FAILURE;
}

int32_t SubPracticeDanceStart(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  c.body.StartDancing(1000);
  c.sub.countdown = static_cast<int16_t>(SecondsToTurns(CurrentSlot(c).value));
  return SUB_STATE_DONE;
}

int32_t SubCountdownUpdate(Creature& c) {
  --c.sub.countdown;
  return c.sub.countdown <= 0 ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

int32_t SubAddVillagersToDanceUpdate(Creature& c) {
  auto* villager = dynamic_cast<Villager*>(SlotThing(c));
  Town* town = villager != nullptr ? villager->GetTown() : nullptr;
  std::vector<Villager*> candidates;
  if (town != nullptr)
    for (MultiMapFixed* building : town->buildings)
      if (auto* abode = dynamic_cast<Abode*>(building))
        for (Villager* v : abode->inhabitants)
          if (FreeToJoin(v)) candidates.push_back(v);
  const auto count = static_cast<int32_t>(candidates.size());
  if (town == nullptr || count < CurrentSlot(c).integer) {
    CreatureStopWith(c, "Stopping dancingwithvillagers cos no villagers to dance with");
    return SUB_STATE_FAILURE;
  }
  // Dancers come in pairs: the recruit stops only on an even number, unless the candidates run out.
  int32_t joined = 0;
  for (Villager* v : candidates) {
    if (!AsksToJoin(c, v)) continue;
    ++joined;
    if (CreatureDanceRecruitDone(joined, count, town->Population())) break;
  }
  c.dancerCount = CurrentGame().Creatures().FollowerCount(&c);
  return SUB_STATE_DONE;
}

int32_t SubTellVillagersToGoToPosUpdate(Creature& c) {
  return c.dancerCount > 0 ? SUB_STATE_DONE : SUB_STATE_FAILURE;
}

int32_t SubTellVillagersToGoToStartDancePosUpdate(Creature& c) {
  return c.dancerCount > 0 ? SUB_STATE_DONE : SUB_STATE_FAILURE;
}

int32_t SubTellVillagersToDanceUpdate(Creature& c) {
  return SlotObject(c) != nullptr ? SUB_STATE_DONE : SUB_STATE_FAILURE;
}

int32_t SubTellVillagersToEnterStateUpdate(Creature& /*c*/) { return SUB_STATE_DONE; }

int32_t SubMakeDiscipleUpdate(Creature& c) {
  auto* villager = dynamic_cast<Villager*>(SlotThing(c));
  if (villager == nullptr) return SUB_STATE_FAILURE;
  villager->SetDisciple(CurrentSlot(c).integer, 1);
  return SUB_STATE_DONE;
}

int32_t SubTotemStart(Creature& c) {
  c.sub.totem = SlotThing(c);
  return SUB_STATE_DONE;
}

namespace {

// A totem moves by this fraction of its full height a turn, and is there
// once within it of the end.
constexpr float kTotemStep = 0.02f;

// The height fraction (0 down .. 1 full) of a totem the creature can move:
// a totem statue's target height, a puzzle totem's level of its count, a
// town's totem pole's level (its town's worship level: the rows that raise
// and lower a totem pole choose a pole of a town, which else they could
// never move).
bool TotemFraction(GameThing* totem, float* out) {
  if (auto* statue = dynamic_cast<TotemStatue*>(totem)) {
    *out = statue->GetHeight();
    return true;
  }
  if (auto* puzzle = dynamic_cast<PuzzleTotem*>(totem)) {
    *out = puzzle->IsButton() || puzzle->levelCount <= 0
               ? 1.0f
               : static_cast<float>(puzzle->level) / static_cast<float>(puzzle->levelCount);
    return true;
  }
  // (A town without a worship site keeps its level at 0: its pole cannot move.)
  if (auto* pole = dynamic_cast<Totem*>(totem)) {
    auto* town = dynamic_cast<Town*>(pole->town);
    if (town == nullptr || town->worshipSite == nullptr) return false;
    *out = pole->GetLevel();
    return true;
  }
  return false;
}

void SetTotemFraction(GameThing* totem, float fraction) {
  if (auto* statue = dynamic_cast<TotemStatue*>(totem))
    statue->SetTargetHeight(fraction);
  else if (auto* puzzle = dynamic_cast<PuzzleTotem*>(totem))
    puzzle->SetLevelFraction(fraction);
  else if (auto* pole = dynamic_cast<Totem*>(totem))
    pole->SetLevel(fraction);
}

// One turn of the creature's totem towards the end (1 up, 0 down).
int32_t MoveTotem(Creature& c, float end) {
  GameThing* totem = LiveThing(c.sub.totem);
  float fraction = 0.0f;
  if (!TotemFraction(totem, &fraction)) return SUB_STATE_FAILURE;
  fraction += end > 0.5f ? kTotemStep : -kTotemStep;
  // Within a step of the end, or past it (a totem that was there already).
  const bool there = end > 0.5f ? fraction > end - kTotemStep : fraction < end + kTotemStep;
  if (there) {
    SetTotemFraction(totem, end);
    c.sub.totem = nullptr;
    return SUB_STATE_DONE;
  }
  SetTotemFraction(totem, fraction);
  return SUB_STATE_CONTINUE;
}

}  // namespace

int32_t SubRaiseTotemUpdate(Creature& c) { return MoveTotem(c, 1.0f); }
int32_t SubLowerTotemUpdate(Creature& c) { return MoveTotem(c, 0.0f); }

namespace {
// The town of the slot's totem statue (null: no statue, or one of no town).
Town* StatueTown(Creature& c) {
  auto* statue = dynamic_cast<TotemStatue*>(SlotObject(c));
  return statue != nullptr ? statue->GetTown() : nullptr;
}
}  // namespace

// The town gives up the slot's spell to a one-off seed of it at the
// creature's feet, which the creature then picks up; the mind remembers the
// town, the spell and the seed, so that a stop before the spell reaches its
// new town gives it back.
int32_t SubRemoveAndCreateSpellFromTotemStatueUpdate(Creature& c) {
  Town* town = StatueTown(c);
  const int32_t spell = CurrentSlot(c).integer;
  if (town == nullptr || !town->IsSpellOffered(spell)) return SUB_STATE_ABORT;
  int32_t powerUp = -1;
  const int32_t kind = SeedKindOfSpell(spell, &powerUp);
  Object* seed = kind >= 0 ? CurrentGame().Magic().CreateOneOffSpellSeed(kind, powerUp, c.position, 1.0f) : nullptr;
  if (seed == nullptr) return SUB_STATE_ABORT;
  town->RemoveSpell(spell);
  c.sub.createdObject = seed;
  c.mind.plans.totemTown = town;
  c.mind.plans.totemSpell = spell;
  c.mind.plans.totemObject = seed;
  return SUB_STATE_DONE;
}

// The stolen spell goes to the town of the slot's statue, the seed leaves.
int32_t SubAddAndDestroySpellFromTotemStatueUpdate(Creature& c) {
  Town* town = StatueTown(c);
  if (town == nullptr) return SUB_STATE_ABORT;
  CreatureGiveTotemSpell(c, town);
  return SUB_STATE_DONE;
}

void CreatureGiveTotemSpell(Creature& c, Town* town) {
  CreatureAgendaPlans& p = c.mind.plans;
  if (town != nullptr) town->AddSpell(p.totemSpell);
  if (Object* seed = LiveObject(p.totemObject)) {
    if (c.physique.held == seed || c.body.heldObject == seed) {
      c.body.ReleaseHeldObject();
      c.physique.held = nullptr;
    }
    seed->Remove(false);
  }
  if (c.sub.createdObject == p.totemObject) c.sub.createdObject = nullptr;
  p.totemTown = nullptr;
  p.totemSpell = 0;
  p.totemObject = nullptr;
}
