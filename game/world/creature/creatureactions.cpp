/*
 * Fills a creature's queue of sub-actions when an action starts. StartAction clears the queue,
 * takes the action's table row and runs its handler through RunStartHandler, which searches the
 * families' tables. The handler appends steps with Add, AddFinal and AddOrder, each step carrying
 * a SubArgument that CopyIntoSlot writes into the slot. Handlers and StartAction share the
 * creature's agenda: its count, its feedback index and the flag for a move outside the area, which
 * StartAction reads once the handler has returned.
 */
#include "game/world/creature/creatureactions.h"

#include <array>
#include <cmath>

#include "game/core/kernel/gdata.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionhandlers.h"
#include "game/world/temple/citadel.h"

namespace {

// Chance draws of the handlers name this source.
constexpr const char* kSource = "CreatureAction";

// Only the kinds listed here get the area test in Add; a new walking sub-action left out of the
// list would bypass the confinement.
bool IsMoveStep(int32_t subAction) {
  return subAction == kSubActionMoveToPos || subAction == kSubActionRunAway || subAction == kSubActionMoveToDropPos;
}

}  // namespace

// ---- the arguments ----

SubArgument SubArgument::Object(GameThing* object) {
  SubArgument a;
  a.kind = kSubArgumentObject;
  a.object = object;
  return a;
}

SubArgument SubArgument::ObjectAndFloat(GameThing* object, float value) {
  SubArgument a = Object(object);
  // The kind is set after the simpler factory has run, because that one stores its own kind; the
  // other combined factories rely on the same order.
  a.kind = kSubArgumentObjectAndFloat;
  a.value = value;
  return a;
}

SubArgument SubArgument::ObjectAndInteger(GameThing* object, int32_t integer) {
  SubArgument a = Object(object);
  a.kind = kSubArgumentObjectAndInteger;
  a.integer = integer;
  return a;
}

SubArgument SubArgument::Integer(int32_t integer) {
  SubArgument a;
  a.kind = kSubArgumentInteger;
  a.integer = integer;
  return a;
}

SubArgument SubArgument::Float(float value) {
  SubArgument a;
  a.kind = kSubArgumentFloat;
  a.value = value;
  return a;
}

SubArgument SubArgument::IntegerAndFloat(int32_t integer, float value) {
  SubArgument a = Integer(integer);
  a.kind = kSubArgumentIntegerAndFloat;
  a.value = value;
  return a;
}

SubArgument SubArgument::Point(const TW3DVector& point) {
  SubArgument a;
  a.kind = kSubArgumentPoint;
  a.point = point;
  return a;
}

SubArgument SubArgument::PointAndFloat(const TW3DVector& point, float value) {
  SubArgument a = Point(point);
  a.kind = kSubArgumentPointAndFloat;
  a.value = value;
  return a;
}

SubArgument SubArgument::PointIntegerFloatAndSpell(const TW3DVector& point, int32_t integer, float value,
                                                   int32_t spell) {
  SubArgument a = Point(point);
  a.kind = kSubArgumentPointIntegerFloatAndSpell;
  a.integer = integer;
  a.value = value;
  a.spell = spell;
  return a;
}

SubArgument SubArgument::ObjectIntegerFloatAndSpell(GameThing* object, int32_t integer, float value, int32_t spell) {
  SubArgument a = Object(object);
  a.kind = kSubArgumentObjectIntegerFloatAndSpell;
  a.integer = integer;
  a.value = value;
  a.spell = spell;
  return a;
}

SubArgument SubArgument::ObjectIntegerPosFloatAndSpell(GameThing* object, int32_t integer, const TW3DVector& point,
                                                       float value, int32_t spell) {
  SubArgument a = ObjectIntegerFloatAndSpell(object, integer, value, spell);
  a.kind = kSubArgumentObjectIntegerPosFloatAndSpell;
  a.point = point;
  return a;
}

SubArgument SubArgument::Seconds(float seconds) {
  // The single-precision constant times the whole turns of a second, formed
  // exactly and truncated: 1.1 s is 11 turns, 2.1 s (2.0999999) is 20.
  const double turns = static_cast<double>(seconds) * static_cast<double>(kCreatureTurnsPerSecond);
  // The turns travel as an integer argument, so they land in the slot's integer field and its
  // value field is not written.
  return Integer(static_cast<int32_t>(turns));
}

// Add tests the area only when this holds, so a move towards an object is queued untested. A new
// kind that carries a point has to be listed here as well as in CopyIntoSlot.
bool SubArgument::HasPoint() const {
  return kind == kSubArgumentPoint || kind == kSubArgumentPointAndFloat || kind == kSubArgumentPointIntegerFloatAndSpell ||
         kind == kSubArgumentObjectIntegerPosFloatAndSpell;
}

GameThing* SubArgument::GetObject() const {
  switch (kind) {
    case kSubArgumentObject:
    case kSubArgumentObjectAndFloat:
    case kSubArgumentObjectAndInteger:
    case kSubArgumentObjectIntegerFloatAndSpell:
    case kSubArgumentObjectIntegerPosFloatAndSpell:
      return object;
    default:
      return nullptr;
  }
}

// Writes the kind and only the fields that kind owns; whatever else the slot holds survives, so a
// caller that wants a field reset must do it before this call.
void SubArgument::CopyIntoSlot(CreatureSubAction* slot) const {
  slot->argumentKind = kind;
  switch (kind) {
    case kSubArgumentObject:
      slot->object = object;
      break;
    case kSubArgumentObjectAndFloat:
      slot->object = object;
      slot->value = value;
      break;
    case kSubArgumentObjectAndInteger:
      slot->object = object;
      slot->integer = integer;
      break;
    case kSubArgumentInteger:
      slot->integer = integer;
      break;
    case kSubArgumentFloat:
      slot->value = value;
      break;
    case kSubArgumentIntegerAndFloat:
      slot->integer = integer;
      slot->value = value;
      break;
    case kSubArgumentPoint:
      slot->point = point;
      break;
    case kSubArgumentPointAndFloat:
      slot->point = point;
      slot->value = value;
      break;
    case kSubArgumentPointIntegerFloatAndSpell:
      slot->point = point;
      slot->integer = integer;
      slot->value = value;
      slot->spell = spell;
      break;
    case kSubArgumentObjectIntegerFloatAndSpell:
      slot->object = object;
      slot->integer = integer;
      slot->value = value;
      slot->spell = spell;
      break;
    case kSubArgumentObjectIntegerPosFloatAndSpell:
      slot->object = object;
      slot->integer = integer;
      slot->point = point;
      slot->value = value;
      slot->spell = spell;
      break;
    default:
      break;
  }
}

// ---- the queue ----

int32_t CreatureAgenda::Add(int32_t subAction, const SubArgument& argument, int32_t look, int32_t face,
                            int32_t faceMilliseconds) {
  // The answer is the queue's length afterwards; a refused or dropped step leaves it unchanged.
  CreatureSubActionAgenda& queue = creature_->agenda;
  // A move of a confined creature (not locked, not on its way back, not going
  // to a teleport) must end inside its area; one that does not is refused
  // and fails the start.
  if (IsMoveStep(subAction) && argument.HasPoint() && creature_->confinementRadius > 0.0f &&
      (creature_->mapFlags & kCreatureLockedFlag) == 0 && creature_->returning == 0 &&
      creature_->CurrentAction() != kActionGoToTeleport) {
    TW3DVector centre;
    creature_->confinementCentre.ToWorld(&centre);
    // Distance is measured on the ground plane, height ignored, and the edge itself is allowed:
    // with radius 100, an offset of 60 and 80 gives exactly 100 and passes, while 61 and 80 is
    // refused.
    const float dx = argument.point.x - centre.x;
    const float dz = argument.point.z - centre.z;
    if (std::sqrt(dx * dx + dz * dz) > creature_->confinementRadius) {
      // The handler is not interrupted and may go on queuing; StartAction sees the flag afterwards
      // and throws the whole queue away.
      queue.outsideArea = 1;
      return queue.count;
    }
  }
  if (queue.count >= CreatureSubActionAgenda::kSlots) return queue.count;
  // The fields the argument does not set keep what the slot's earlier
  // occupant left; its object and ordered creature start as none.
  CreatureSubAction step = queue.slots[queue.count];
  step.kind = subAction;
  // Has to precede CopyIntoSlot, which would otherwise have its object wiped.
  step.object = nullptr;
  argument.CopyIntoSlot(&step);
  step.look = look;
  step.faceExpression = face;
  step.faceMilliseconds = faceMilliseconds;
  step.orderCreature = nullptr;
  queue.Add(step);
  return queue.count;
}

int32_t CreatureAgenda::AddFinal(int32_t subAction, const SubArgument& argument, int32_t look, int32_t face,
                                 int32_t faceMilliseconds) {
  // The feedback stage is the last slot whether or not this one was added
  // (after a refused move: the slot before, -1 on an empty agenda).
  const int32_t after = Add(subAction, argument, look, face, faceMilliseconds);
  // The latest call wins: when a handler calls this twice, the feedback stage moves to the later
  // slot.
  creature_->agenda.finalIndex = after - 1;
  return after;
}

// The slot's own kind says that an order is given, and the sub-action wanted from the other
// creature goes into orderedKind. The area test of Add is not applied, and the feedback index is
// left alone.
int32_t CreatureAgenda::AddOrder(Creature* other, int32_t subAction, const SubArgument& argument, int32_t look,
                                 int32_t face, int32_t faceMilliseconds) {
  CreatureSubActionAgenda& queue = creature_->agenda;
  if (queue.count >= CreatureSubActionAgenda::kSlots) return queue.count;
  CreatureSubAction step = queue.slots[queue.count];
  step.kind = kSubActionOrderCreature;
  argument.CopyIntoSlot(&step);
  step.look = look;
  step.faceExpression = face;
  step.faceMilliseconds = faceMilliseconds;
  step.orderCreature = other;
  step.orderedKind = subAction;
  queue.Add(step);
  return queue.count;
}

// Queues the cast as the feedback stage, the target in the slot's object and the magic type in its
// spell field.
int32_t CreatureAgenda::AddCastSpellAtObject(GameThing* belief, int32_t magicType) {
  return AddFinal(kSubActionCastSpellAtObject, SubArgument::ObjectIntegerFloatAndSpell(belief, 41, 3.0f, magicType),
                  kLookNone, 17, 2000);
}

// ---- starting ----

int32_t CreatureAgenda::StartAction(int32_t action) {
  // Answers 1 when the action started and 0 when it did not, the reverse of the handlers' own
  // convention.
  CreatureSubActionAgenda& queue = creature_->agenda;
  // Handlers append at the current count, so the previous action's steps must be gone before one
  // runs.
  queue.Clear();
  const CreatureActionRow& row = CreatureActionTableRow(action);
  const int32_t failed = IsCreatureAction(action) ? RunStartHandler(*this, row.handler, row.startArgument) : 1;
  // Tested before the handler's result, so a refused move fails the start even when the handler
  // answered 0.
  if (creature_->returning == 0 && queue.outsideArea != 0) {
    creature_->SetActivityText("outside area", 1, 1);
    queue.Clear();
    creature_->actions.leftArea[action] = 1;
    return 0;
  }
  // No feedback stage was named, so the last step serves: three plain Add calls give index 2, an
  // empty queue gives 0.
  if (queue.finalIndex < 0) queue.finalIndex = queue.count > 0 ? queue.count - 1 : 0;
  return failed == 0 ? 1 : 0;
}

bool CreatureAgenda::HandlerBuilt(int32_t action) {
  return IsCreatureAction(action) && FindCreatureStartHandler(CreatureActionTableRow(action).handler) != nullptr;
}

// ---- the families ----

std::span<const CreatureStartHandlerTable> CreatureStartHandlerFamilies() {
  // Built on the first call rather than at program start, so it does not depend on the order in
  // which other files' statics are initialised. The array is static because the returned span only
  // points into it.
  static const std::array<CreatureStartHandlerTable, 5> families = {
      CreatureCoreStartHandlers(), CreatureOwnBodyStartHandlers(), CreatureFightStartHandlers(),
      CreaturePartnerStartHandlers(), CreatureWorldStartHandlers()};
  return families;
}

// Does not clear the queue, so a handler that runs another through here gets the other's steps
// appended behind its own.
int32_t RunStartHandler(CreatureAgenda& agenda, int32_t handler, int32_t argument) {
  // Rows 0 and 2..7 have no handler (-1) and are never started.
  if (handler < 0) return 1;
  if (CreatureStartHandler start = FindCreatureStartHandler(handler)) return start(agenda, argument);
  // A handler number no family registers (every row of the table has its
  // handler, so only a wrong number handed by a caller gets here) refuses
  // rather than start nothing as if it had started.
  agenda.GetCreature()->SetActivityText("not implemented", 1, 1);
  return 1;
}

// The first match in family order wins; a number registered twice would hide the later entry.
CreatureStartHandler FindCreatureStartHandler(int32_t handler) {
  for (const CreatureStartHandlerTable& family : CreatureStartHandlerFamilies())
    for (const CreatureStartHandlerEntry& entry : family)
      if (entry.handler == handler) return entry.start;
  return nullptr;
}

// ---- the handlers ----

namespace {

// Succeeds with an empty queue, so StartAction answers 1 with no steps to run.
int32_t QueueNothing(CreatureAgenda& /*agenda*/, int32_t /*argument*/) { return 0; }

int32_t BeIdle(CreatureAgenda& agenda, int32_t /*argument*/) {
  // Two rounds make four steps; the feedback index goes to 1 after the first round and ends at 3.
  for (int i = 0; i < 2; ++i) {
    agenda.Add(kSubActionWait, SubArgument::Seconds(1.0f + GameFloatRand(1.0f, kSource, __LINE__)), kLookDefault,
        kFaceRandom);
    agenda.AddFinal(kSubActionIndividualAction, SubArgument::Integer(57), kLookDownSlowly, kFaceRandom);
  }
  return 0;
}

int32_t HangAroundAtHome(CreatureAgenda& agenda, int32_t /*argument*/) {
  Creature* creature = agenda.GetCreature();
  TW3DVector home;
  creature->homePoint.ToWorld(&home);
  const float size = creature->GetDisplayHeight();
  // The float is the creature's height capped at 5: a height of 3 gives 3, a height of 12 gives 5.
  agenda.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(home, size < 5.0f ? size : 5.0f), kLookAtSubActionPoint);
  agenda.Add(kSubActionWait, SubArgument::Seconds(2.0f + GameFloatRand(3.0f, kSource, __LINE__)), kLookDefault,
      kFaceRandom);
  Citadel* temple = creature->GetCitadel();
  if (temple == nullptr || temple->heart == nullptr) {
    agenda.AddFinal(kSubActionIndividualAction, SubArgument::Integer(57), kLookDownSlowly, kFaceRandom);
    return 0;
  }
  // Of the draws 0 to 9, 0 ends with the individual action, 1 to 7 add a walk away from the heart
  // before turning to it, and 8 and 9 turn to the heart at once.
  const uint32_t r = GameRand(10, kSource, __LINE__);
  if (r == 0) {
    agenda.AddFinal(kSubActionIndividualAction, SubArgument::Integer(57), kLookDownSlowly, kFaceRandom);
    return 0;
  }
  TW3DVector heart;
  temple->GetHeartPosition().ToWorld(&heart);
  if (r <= 7) {
    TW3DVector d{home.x - heart.x, home.y - heart.y, home.z - heart.z};
    // With home on top of the heart there is no direction to normalise and the division could be
    // by zero, so a fixed one along x is used.
    if (std::fabs(d.x) <= 0.001f && std::fabs(d.z) <= 0.001f) {
      d = TW3DVector{1.0f, 0.0f, 0.0f};
    } else {
      const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      d = TW3DVector{d.x / length, d.y / length, d.z / length};
    }
    // Four fifths of the radius keeps the walk inside the area when that is centred on home:
    // radius 100 puts p 80 away, leaving 20 to spare.
    const float k = 0.8f * creature->confinementRadius;
    const TW3DVector p{home.x + k * d.x, home.y + k * d.y, home.z + k * d.z};
    // A point to look and point at, never walked to, so the area test does not concern it.
    const TW3DVector q{home.x + 50.0f * d.x, home.y + 50.0f * d.y, home.z + 50.0f * d.z};
    agenda.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(p, 2.0f), kLookAtSubActionPoint);
    agenda.Add(kSubActionTurnToFacePos, SubArgument::Point(q), kLookAtSubActionPointNear);
    if (GameRand(2, kSource, __LINE__) != 0)
      agenda.AddFinal(kSubActionPointAtPoint, SubArgument::PointAndFloat(q, 1.0f), kLookAtSubActionPointNear, 21, 3000);
    else
      agenda.AddFinal(kSubActionStaticAction, SubArgument::IntegerAndFloat(38, 10.0f + GameFloatRand(5.0f, kSource, __LINE__)));
  }
  // Reached by draws 1 to 9; after a walk these two steps follow the earlier ones, and the
  // AddFinal below takes the feedback stage over from the one in the branch.
  agenda.Add(kSubActionTurnToFacePos, SubArgument::Point(heart), kLookAtSubActionPointNear);
  agenda.AddFinal(kSubActionStaticAction, SubArgument::IntegerAndFloat(38, 10.0f + GameFloatRand(5.0f, kSource, __LINE__)));
  return 0;
}

int32_t GoToHand(CreatureAgenda& agenda, int32_t /*argument*/) {
  // Queued first and marked as the feedback stage at index 0; the optional step after it uses
  // plain Add, so the index stays there.
  agenda.AddFinal(kSubActionFollowHand, SubArgument{}, kLookAtHand);
  if (GameRand(2, kSource, __LINE__) == 0)
    agenda.Add(kSubActionIndividualAction, SubArgument::Integer(55), kLookAtHand);
  return 0;
}

}  // namespace

CreatureStartHandlerTable CreatureCoreStartHandlers() {
  // Static because the returned span refers to this storage. A core handler missing from the list
  // is refused by RunStartHandler.
  static const CreatureStartHandlerEntry entries[] = {
      {1, QueueNothing},   // MoveToPos
      {36, QueueNothing},  // BringToTown
      {93, QueueNothing},  // ToBeDeleted
      {kActionBeIdle, BeIdle},
      {kActionHangAroundAtHome, HangAroundAtHome},
      {kActionGoToHand, GoToHand},
  };
  return entries;
}
