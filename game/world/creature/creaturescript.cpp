/*
 * Carries out script orders on a creature and settles how it answers a creature it has inspected.
 * The facing, walking and performing orders share one path: CreatureStopForScript swaps in a
 * forced plan and empties the agenda, then sub-actions are queued for the creature. The stop must
 * therefore come before the queueing. Facing orders also record their target in the creature's
 * script state, which is archived, while the forced-fight switch lives on the bound Creatures
 * record and so is shared by the whole game.
 */
#include "game/world/creature/creaturescript.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturechoice.h"
#include "game/world/creature/creaturecontrol.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/creature/creatureplans.h"
#include "game/world/creature/creatures.h"
#include "tw3dlib/creature/body_core.h"

namespace {

constexpr int32_t kActionFollowPlayer = 22;
constexpr int32_t kSubActionWaitUntilFree = 133;

}  // namespace

void CreatureScriptState::Archive(GameArchive& ar) {
  ar.Field(control);
  ar.Field(targetKind);
  ar.Vector(targetPosition);
  ar.Thing(targetObject);
}

void CreatureArchiveScriptValues(Creature& c, GameArchive& ar) {
  ar.Field(c.scriptPair.first);
  ar.Field(c.scriptPair.second);
  ar.Field(c.physique.strengthTrend);
  ar.Field(c.physique.energyTrend);
  ar.Field(c.physique.bodyHit);
}

// Returning true means the action was accepted, not that it has begun: a busy creature only gets
// the plan stored under the forced desire. A script pair still at its default of 0 is refused.
bool CreatureStartScriptPlan(Creature& c) {
  const int32_t action = c.scriptPair.first;
  if (action <= 0 || action >= kCreatureActionCount || !IsCreatureAction(action)) return false;
  // The plan targets the creature's belief about itself, or the creature directly while it holds
  // no such belief.
  GameThing* self = c.mind.selfBelief != nullptr ? c.mind.selfBelief : static_cast<GameThing*>(&c);
  CreaturePlan plan(kDesireForced, action, self, self, nullptr, 10.0f);
  if (!c.IsBusy() && plan.IsValid()) {
    c.StartPlan(plan, 0, 0);
    return true;
  }
  // Queued: the mind switches to it once it outweighs the running plan.
  c.mind.plans.desirePlans[kDesireForced] = plan;
  return true;
}

// Without a bound record the switch has nowhere to live, so setting it does nothing and
// CreatureForcedFight reads false.
void CreatureSetForcedFight(bool on) {
  if (Creatures* list = BoundCreatures()) list->forcedFight = on ? 1 : 0;
}

bool CreatureForcedFight() {
  const Creatures* list = BoundCreatures();
  return list != nullptr && list->forcedFight != 0;
}

// Replaces the running plan as well as the queued steps. Callers add their sub-actions afterwards,
// since the clearing at the end would drop anything queued earlier.
void CreatureStopForScript(Creature& c, int activity) {
  if ((c.mapFlags & 4) == 0) c.mapFlags |= kCreatureLockedFlag;
  c.SetActivityText("", activity, activity);
  // FLT_MAX is the largest finite float, so no plan with a finite priority can exceed this one
  // until its priority is lowered, for example through CreatureScriptSetPlanPriority.
  CreaturePlan follow(kDesireForced, kActionFollowPlayer, c.mind.selfBelief, c.mind.selfBelief, &c, FLT_MAX);
  c.mind.plan = follow;
  c.agenda.Clear();
}

void CreatureFacePosition(Creature& c, const TW3DVector& at) {
  c.script.control = 1;
  // Kind 1 makes targetPosition the field that counts; targetObject keeps whatever an earlier
  // order left in it.
  c.script.targetKind = 1;
  c.script.targetPosition = at;
  CreatureStopForScript(c, 1);
  CreatureAgenda(&c).Add(kSubActionTurnToFacePos, SubArgument::Point(at), kLookAtSubActionPoint);
}

void CreatureScriptFaceObject(Creature& c, GameThing* object) {
  c.script.control = 1;
  c.script.targetKind = 0;
  c.script.targetObject = object;
  CreatureStopForScript(c, 1);
  CreatureAgenda(&c).Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(object, 2.0f));
}

// Height differences are ignored: the distance is measured on x and z alone.
void CreatureScriptWalkTo(Creature& c, const TW3DVector& at, float radius) {
  CreatureStopForScript(c, 0);
  const float dx = at.x - c.body.position.x, dz = at.z - c.body.position.z;
  const float height = c.GetDisplayHeight();
  float d = std::sqrt(dx * dx + dz * dz) / 6.0f;
  // The first leg's radius is a sixth of the distance, at least the display height, but the cap
  // has the last word. At userSize 1 the cap is 10.5 + 22 = 32.5, so a target 120 away gives 20
  // and one 300 away gives 32.5 instead of 50.
  d = std::min(std::max(d, height), 0.7f * 15.0f * c.body.userSize + 22.0f);
  CreatureAgenda queue(&c);
  // Exactly 0 asks for the derived radii; any other value is used unchanged for both legs.
  if (radius != 0.0f) {
    queue.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(at, radius), kLookDefault);
    queue.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(at, radius), kLookDefault);
  } else {
    queue.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(at, d), kLookDefault);
    queue.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(at, height), kLookDefault);
  }
}

bool CreatureScriptPerform(Creature& c, int32_t animation) {
  // Checked before the stop, so a refused order leaves the creature's current plan and agenda
  // alone.
  if (animation < 0 || animation >= kBodyAnimIds) return false;
  const int32_t repeats = c.mind.repeatValue;  // the stop clears it
  CreatureStopForScript(c, 1);
  CreatureAgenda queue(&c);
  for (int32_t i = 0; i < repeats; ++i)
    queue.Add(kSubActionIndividualAction, SubArgument::Integer(animation));
  // The wait is queued even when the repeat count is 0, in which case it is the sole step.
  queue.Add(kSubActionWaitUntilFree, SubArgument{});
  return true;
}

bool CreatureScriptPerformStatic(Creature& c, int32_t animation, float value) {
  if (animation < 0 || animation >= kBodyAnimIds || !std::isfinite(value)) return false;
  const int32_t repeats = c.mind.repeatValue;  // the stop clears it
  CreatureStopForScript(c, 1);
  CreatureAgenda queue(&c);
  for (int32_t i = 0; i < repeats; ++i)
    queue.Add(kSubActionStaticAction, SubArgument::IntegerAndFloat(animation, value));
  queue.Add(kSubActionWaitUntilFree, SubArgument{});
  return true;
}

// The range check comes first, so a refused action neither turns the game-wide switch on nor
// interrupts the creature.
bool CreatureScriptForceAction(Creature& c, int32_t action, GameThing* object, GameThing* second) {
  if (action <= 0 || action >= kCreatureActionCount) return false;
  CreatureSetForcedFight(true);
  CreatureStopForScript(c, 1);
  // Forced after the stop, because the stop overwrites the plan and clears the agenda and would
  // undo what was set up here.
  c.ForceAction(kDesireForced, object, action, object, second, 1, 1);
  return true;
}

void CreatureScriptFinished(Creature& c) {
  // Only the control flag is reset in the script state; the target fields keep their last values.
  c.script.control = 0;
  c.SetActivityText("finishing script", 1, 1);
}

void CreatureScriptDeactivateAllDesires(Creature& c) {
  for (int32_t d = 0; d < kDesires; ++d) c.mind.desires.SetActivated(d, false);
}

bool CreatureScriptActivateDesire(Creature& c, int32_t desire) {
  if (desire < 0 || desire >= kDesires) return false;
  c.mind.desires.SetActivated(desire, true);
  c.mind.desires.RaiseToMaximum(desire);
  return true;
}

bool CreatureScriptSetOpinion(Creature& c, int32_t desire, int32_t attributeKind, int32_t value) {
  if (desire < 0 || desire >= kDesires) return false;
  // Only the desire is checked here, as it picks the tree; kind and value are left to
  // InstallOpinion, whose result is passed on.
  return c.mind.learning.TargetTree(desire).InstallOpinion(attributeKind, value);
}

bool CreatureScriptSetKnown(Creature& c, int32_t list, int32_t index, bool known) {
  // A list other than 0 or 1 gets a limit of 0, so no index passes the check below.
  const int32_t limit = list == 0 ? CreatureActionsKnownAbout::kSkills
                                  : (list == 1 ? CreatureActionsKnownAbout::kMagicTypes : 0);
  if (index < 0 || index >= limit) return false;
  c.mind.learning.SetKnown(c, list, index, known);
  // A magic type made known also gets its practice count set to the type's value, cut to a whole
  // number. Making it unknown does not touch the count here.
  if (known && list == 1)
    c.mind.learning.magicPractices[index] = static_cast<int32_t>(c.GetMagicTypeValue(index));
  return true;
}

void CreatureScriptKnowEverything(Creature& c) { c.LearnEverything(); }

void CreatureScriptSetPlanPriority(Creature& c, float priority) {
  // Acts on the running plan only, not on plans stored per desire; an infinite or NaN priority is
  // ignored.
  if (std::isfinite(priority)) c.mind.plan.priority = priority;
}

namespace {
constexpr int32_t kNeutralPlayerSlot = 7;
constexpr int32_t kNeutralPlayerKind = 3;
}  // namespace

Creature* CreatureCreateScaledCopy(Creature& model, float scale, const MapCoords& at, int32_t kind) {
  if (kind < 0 || kind >= kCreatureKindCount || !std::isfinite(scale) || scale <= 0.0f) return nullptr;
  GameWorld& world = CurrentGame().World();
  GPlayer* owner = nullptr;
  // The game's players in slots 0..6 (the neutral slot never takes one); a
  // neutral player ends the walk.
  for (int32_t p = 0; p < kNeutralPlayerSlot && owner == nullptr; ++p) {
    GPlayer* player = world.PlayerRecord(p);
    // An empty slot counts as kind 0 and is passed over. If the walk finds nobody, owner stays
    // null and the copy is made without one.
    const int32_t playerKind = player != nullptr ? world.PlayerKind(player) : 0;
    if (playerKind != 0 && world.PlayerCreature(player) == nullptr) owner = player;
    if (playerKind == kNeutralPlayerKind) break;
  }
  Creature* copy = Creature::Create(at, CreatureKindRecord(kind), owner);
  if (copy == nullptr) return nullptr;
  // Scale is relative to the model: a model at 0.8 copied at 0.5 gives 0.4. The body needs the
  // same product, so both are set together.
  copy->physique.scale = scale * model.physique.scale;
  copy->body.SetScale(copy->physique.scale);
  copy->physique.SetStrength(*copy, scale * model.physique.strength);
  const float w = model.body.morphWeightC;
  // Clamped because enlarging can overshoot: a weight of 0.6 at scale 2 would be 1.2 and is held
  // at 1.
  copy->body.morphWeightC = std::clamp(w < 0.0f ? w / scale : w * scale, 0.0f, 1.0f);
  return copy;
}

int32_t CreatureCountLeashModes(const Creature& c) {
  int32_t n = 0;
  for (int32_t m = 1; m <= 3; ++m) n += c.leashModes[m] != 0 ? 1 : 0;
  return n;
}

// For two different listed creatures this holds in one direction only, which lets the pair settle
// a tie without both giving way. If ages match and neither is listed, the answer is false both
// ways.
bool CreatureIsSeniorTo(const Creature& c, const Creature& other) {
  if (c.physique.age != other.physique.age) return c.physique.age > other.physique.age;
  const Creatures* list = BoundCreatures();
  if (list == nullptr) return false;
  for (const Creature* listed : list->List()) {
    if (listed == &c) return true;
    if (listed == &other) return false;
  }
  return false;
}

int32_t CreatureRespondToInspectedCreature(Creature& c, CreatureBelief* b) {
  if (b == nullptr) return 0;
  // Null when the belief is about something other than a creature; then only this creature's own
  // wish counts.
  auto* other = dynamic_cast<Creature*>(b->thing);
  bool excluded[kDesires] = {};
  for (;;) {
    const int32_t d = CreatureDesireForObject(&c, b, excluded);
    int32_t theirs = kDesireNone;
    if (other != nullptr) {
      bool none[kDesires] = {};
      // The other's wish is known only if it holds a belief about this creature; otherwise theirs
      // stays kDesireNone.
      if (CreatureBelief* mine = CreatureGetBeliefAbout(other, &c)) theirs = CreatureDesireForObject(other, mine, none);
    }
    if (d == kDesireNone || d < 0 || d >= kDesires) return 0;
    int32_t act = d;
    if (d != 2 && theirs == 2) {
      // When only the other wants desire 2, this creature picks between 5 and 2 by its own values:
      // 0.4 against 0.6 gives 2, while equal values give 5.
      act = GetDesireValueOfObject(&c, 5, b->thing) >= GetDesireValueOfObject(&c, 2, b->thing) ? 5 : 2;
    } else if (d == 5 && theirs == 5 && other != nullptr && CreatureIsSeniorTo(c, *other)) {
      // The senior of two creatures wanting each other decides again without it.
      excluded[5] = true;
      continue;
    }
    c.PursueDesire(act, b->thing);
    return 1;
  }
}
