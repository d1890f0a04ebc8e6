// The sub-actions of dances, the villagers a creature leads, disciples and
// totems.
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/dances/dance.h"
#include "game/world/people/villager.h"

// The creature's dance is made by its set-dance step (a Dance of the step's kind at the step's point,
// belonging to the creature). Stand-in: the creature keeps no list of dancing villagers and the villagers
// give no join answer, so the rows that recruit or direct them find none. Replaced by: the creature's
// dancing villagers' list and the villagers' join answer.
namespace {
bool HasDance(Creature& c) { return c.danceGroup != nullptr && c.danceGroup->IsActive() != 0; }
}  // namespace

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
  if (villager == nullptr || villager->GetTown() == nullptr || CurrentSlot(c).integer > 0) {
    CreatureStopWith(c, "Stopping dancingwithvillagers cos no villagers to dance with");
    return SUB_STATE_FAILURE;
  }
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

// Stand-in: a villager's disciple role is given by the hand's release only. Replaced by: Villager::SetDisciple.
int32_t SubMakeDiscipleUpdate(Creature& c) {
  return dynamic_cast<Villager*>(SlotThing(c)) != nullptr ? SUB_STATE_DONE : SUB_STATE_FAILURE;
}

// Stand-in: totem statues and puzzle totems have no raise or lower operations for a creature: the row ends
// with its totem cleared. Replaced by: TotemStatue::SetTargetHeight and the puzzle totem's height operations.
int32_t SubTotemStart(Creature& c) {
  c.sub.totem = SlotThing(c);
  return SUB_STATE_DONE;
}

int32_t SubRaiseTotemUpdate(Creature& c) {
  if (c.sub.totem == nullptr) return SUB_STATE_FAILURE;
  c.sub.totem = nullptr;
  return SUB_STATE_DONE;
}

int32_t SubLowerTotemUpdate(Creature& c) { return SubRaiseTotemUpdate(c); }

// Stand-in: a town's totem keeps no spells for a creature to take or give back. Replaced by: the town
// totem's spells and OneOffSpellSeed::Create.
int32_t SubRemoveAndCreateSpellFromTotemStatueUpdate(Creature& /*c*/) { return SUB_STATE_ABORT; }
int32_t SubAddAndDestroySpellFromTotemStatueUpdate(Creature& /*c*/) { return SUB_STATE_ABORT; }
