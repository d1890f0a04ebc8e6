// The sub-actions of the creature's bodily needs: eating what it holds (and
// puking what it may not eat), drinking, resting, sleeping, fainting,
// relieving itself, healing itself and making food.
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/balance/gamedate.h"
#include "game/core/kernel/mapcoords.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/things/object.h"
#include "game/world/things/pot.h"

namespace {

constexpr const char* kSource = "CreatureSubActions";
constexpr int32_t kDesireHunger = 4;
constexpr int32_t kDesireThirst = 14;
constexpr int32_t kDesirePuke = 11;
constexpr int32_t kActionPuke = 50;
constexpr int32_t kActionEatFromFoodPile = 158;
constexpr int32_t kEatAnimation = kBodyEatAnim;  // 96
constexpr int32_t kRestAnimation = 29;
constexpr int32_t kFoodPotEntry = 17;
// The cells the search for a magic food pile looks in: a square of five by five.
constexpr int32_t kFoodPileSearchCells = 25;
constexpr uint16_t kProtected = 0x4000;

// Stand-in: the creature kind's eating and resting values are the defaults of the kind table (food scale
// 1, fattening 0.5, poo 0.3, rest recovery 0.01, recovery offset 0.01, sleep length 300); there is no energy
// limit above 1 and the game's saved time factor is 1. Replaced by: the kind's balance record (CreatureInfo)
// and the physique's energy limit.
struct EatingValues {
  float foodScale = 1.0f;
  float fattening = 0.5f;
  float pooFactor = 0.3f;
  float restRecovery = 0.01f;
  float recoveryOffset = 0.01f;
  float sleepLength = 300.0f;
  float energyLimit = 1.0f;
  float timeFactor = 1.0f;
};
const EatingValues kEating;

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

float EatDivisor(Creature& c) {
  const float size = CreatureSizeFactor(c) < 0.8f ? CreatureSizeFactor(c) : 0.8f;
  const float d = size * kEating.foodScale;
  return d > 0.0f ? d : 1.0f;
}

int32_t KindSlot(Object* thing) {
  const int32_t k = thing->GetObjectType();
  return k >= 0 && k < 32 ? k : 0;
}

// The creature made to puke: the agenda emptied, hunger held back, the Puke action forced.
void Puke(Creature& c) {
  c.agenda.count = 0;
  c.mind.desires.Inhibit(kDesireHunger, 20.0f);
  c.ForceAction(kDesirePuke, c.mind.selfBelief, kActionPuke, c.mind.selfBelief, nullptr, 1, 1);
}

// Stand-in: the game's protection switch pair is off (flag 0x200 protects nothing). Replaced by: the game's
// protection switches.
bool IsProtected(Object* thing) { return (thing->mapFlags & kProtected) != 0; }

}  // namespace

int32_t CreatureEatObject(Creature& c, Object* thing) {
  // A plan aimed at the creature itself (its own belief) never has it eat
  // itself: it would leave the game in the middle of its own turn.
  if (thing == &c) return SUB_STATE_ABORT;
  c.physique.held = nullptr;
  if (IsProtected(thing)) {
    Puke(c);
    c.body.ReleaseHeldObject();
    return SUB_STATE_CONTINUE;
  }
  const float f = CreatureFoodValue(thing);
  const bool alive = thing->IsAlive() != 0;
  const bool edible = CreatureThingIsEdible(thing);
  const bool vile = CreatureThingTastesVile(thing);
  if (alive) ++c.mind.attitude.eatenAlive;
  const int32_t kind = KindSlot(thing);
  if (thing->IsActive() != 0) thing->Remove(false);
  if (!alive && !edible && (f < 5.0f || vile)) {
    if (!vile) ++c.sub.spatOutByKind[kind];
    Puke(c);
    return SUB_STATE_CONTINUE;
  }
  ++c.sub.eatenByKind[kind];
  // The mind's hunger is the hunger desire's value.
  float& hunger = c.mind.desires.value[kDesireHunger];
  hunger = Clamp01(hunger - f / EatDivisor(c));
  return SUB_STATE_DONE;
}

int32_t SubEatStart(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  Object* held = c.body.heldObject;
  if (held == nullptr) {
    CreatureStopWith(c, "Stopping eating because no object in hand to eat");
    return SUB_STATE_FAILURE;
  }
  c.body.StartUseHeldObject(kEatAnimation);
  // An eating step queued without a thing (the food made in the hand for it)
  // eats what it finds in the hand: the slot names it from here on, for the
  // eating's effect at the end (and for an interrupt), which else would have
  // nothing to eat and abort the action once the mouthful is gone.
  if (CurrentSlot(c).object == nullptr) CurrentSlot(c).object = held;
  CreaturePhysique& p = c.physique;
  float f = CreatureFoodValue(held) / EatDivisor(c);
  const float e = f * kEating.fattening + p.energy - 1.0f;
  if (e > 0.0f) p.fatness = Clamp01(p.fatness + e);
  const float limit = kEating.energyLimit > 1.0f ? kEating.energyLimit : 1.0f;
  p.energy += f;
  p.energy = p.energy < 0.0f ? 0.0f : (p.energy > limit ? limit : p.energy);
  f = Clamp01(f);
  p.poo = Clamp01(p.poo + f * kEating.pooFactor);
  c.sub.eatenThings += 1.0f;
  return SUB_STATE_DONE;
}

int32_t SubEatUpdate(Creature& c) {
  if (c.body.heldObject != nullptr) return SUB_STATE_CONTINUE;
  c.sub.actionDone = 1;
  return SUB_STATE_DONE;
}

int32_t SubEatFinish(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  Object* thing = LiveObject(CurrentSlot(c).object);
  if (thing == nullptr) return SUB_STATE_ABORT;
  return CreatureEatObject(c, thing);
}

int32_t SubEatCreatedObjectFinish(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  Object* thing = LiveObject(c.sub.createdObject);
  if (thing == nullptr) return SUB_STATE_ABORT;
  return CreatureEatObject(c, thing);
}

int32_t SubEatInterrupt(Creature& c) {
  Object* thing = LiveObject(CurrentSlot(c).object);
  if (c.body.heldObject == nullptr) {
    if (thing != nullptr) CreatureEatObject(c, thing);
  } else if (c.body.moveState == kBodyStateUseHeldObject) {
    Object* held = c.body.heldObject;
    c.body.ReleaseHeldObject();
    c.physique.held = nullptr;
    if (held->IsActive() != 0) held->Remove(false);
  }
  return SUB_STATE_CONTINUE;
}

int32_t SubStaticAnimationStop(Creature& c) {
  CreatureStaticAnimationStop(c);
  return SUB_STATE_CONTINUE;
}

int32_t SubRestStart(Creature& c) {
  return c.body.StartStaticAnimation(kRestAnimation) != 0 ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

namespace {

// Life up by the rest recovery, exhaustion down by the recovery offset.
void Recover(Creature& c, float* life, float* exhaustion) {
  *life = Clamp01(c.GetLife() + kEating.restRecovery);
  *exhaustion = Clamp01(c.physique.exhaustion - kEating.recoveryOffset);
  c.SetLife(*life);
  c.physique.exhaustion = *exhaustion;
}

}  // namespace

int32_t SubRestToGetBetterUpdate(Creature& c) {
  // The felt temperature back to the air's (a burning creature stops burning).
  c.physique.temperature = GetAmbientTemperature();
  float life = 0.0f, exhaustion = 0.0f;
  Recover(c, &life, &exhaustion);
  if (life == 1.0f && exhaustion == 0.0f && c.agenda.stepTurns > 30) {
    c.body.FinishStaticAnimation();
    return SUB_STATE_DONE;
  }
  return SUB_STATE_CONTINUE;
}

int32_t SubSleepUpdate(Creature& c) {
  float life = 0.0f, exhaustion = 0.0f;
  Recover(c, &life, &exhaustion);
  const float m = CreatureSizeFactor(c) * kEating.sleepLength * kEating.timeFactor * 5.0f;
  // At night a rested creature sleeps on until the kind's sleep length has passed.
  const bool night = IsNight();
  const int32_t steps = c.agenda.stepTurns;
  if (steps > 50 && ((exhaustion == 0.0f && !night) || (exhaustion < 0.1f && static_cast<float>(steps) >= m))) {
    c.body.FinishStaticAnimation();
    return SUB_STATE_DONE;
  }
  return SUB_STATE_CONTINUE;
}

int32_t SubFaintStart(Creature& c) {
  c.sub.fainted = 1;
  c.body.StartFaint(CurrentSlot(c).integer);
  // The fall's variant is the synchronised draw the body's fall takes.
  GameRand(2, kSource, __LINE__);
  CurrentGame().Reactions().CreateReaction(&c, 23, c.Owner());
  return SUB_STATE_DONE;
}

int32_t SubFaintUpdate(Creature& c) {
  return c.body.moveState == kBodyStateFainted ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

int32_t SubPooFinish(Creature& c) {
  c.physique.poo = 0.0f;
  return SUB_STATE_DONE;
}

int32_t SubDrinkUpdate(Creature& c) {
  c.physique.dehydration = 0.0f;
  c.mind.desires.Inhibit(kDesireThirst, 20.0f);
  c.physique.temperature = 0.0f;
  return SUB_STATE_DONE;
}

int32_t SubHealHimselfUpdate(Creature& c) {
  c.SetLife(1.0f);
  c.body.AgeMarks(9600);
  return SUB_STATE_DONE;
}

int32_t SubStopBeingOnFireUpdate(Creature& c) {
  c.physique.temperature = GetAmbientTemperature();
  return SUB_STATE_DONE;
}

namespace {

int32_t MakeFood(Creature& c, float perScale) {
  const float amount = static_cast<float>(static_cast<int32_t>(c.body.userSize * perScale));
  c.sub.createdObject = CreatureCreatePot(c, c.body.position, kFoodPotEntry, amount, c.body.userSize * 1.5f);
  return SUB_STATE_DONE;
}

// The first magic food pile of a square spiral of cells from the creature's
// cell, its own cell first.
MagicFood* NearestMagicFood(Creature& c) {
  GMap* map = TheGameMap();
  if (map == nullptr) return nullptr;
  MapCoords at = c.position;
  int32_t turn = 1, leg = 1;
  for (int32_t i = 0; i < kFoodPileSearchCells; ++i) {
    if (MapCell* cell = map->GetCell(at)) {
      for (Object* o = cell->FindObject(-1, nullptr); o != nullptr; o = cell->FindObject(-1, o))
        if (auto* food = dynamic_cast<MagicFood*>(o); food != nullptr && food->IsActive() != 0) return food;
    }
    const CellStep step = SpiralSearchStep(&turn, &leg);
    at.StepCell(MapCellStep{step.dx, step.dz});
  }
  return nullptr;
}

}  // namespace

int32_t SubCreateFishFromSeaUpdate(Creature& c) { return MakeFood(c, 1000.0f); }
int32_t SubCreateMagicFoodUpdate(Creature& c) { return MakeFood(c, 100000.0f); }

int32_t SubEatNearestFoodPileUpdate(Creature& c) {
  MagicFood* food = NearestMagicFood(c);
  if (food == nullptr) return SUB_STATE_FAILURE;
  // The pile is eaten by a plan of its own, which replaces this agenda.
  CreaturePlan plan(kDesireHunger, kActionEatFromFoodPile, food, food, nullptr, 1.0f);
  plan.targetBelief = plan.objectBelief = CreatureGetBeliefAbout(&c, food);
  c.StartPlan(plan, 0, 0);
  return SUB_STATE_CONTINUE;
}
